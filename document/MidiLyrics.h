#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "score/Score.h"

namespace sonvale {

// The character of each note of the score in the order heard: section, line,
// then the notes from the highest slot down; empty for a note without one.
std::vector<std::string> SungSyllables(const Score& score);

// The poem's characters placed by syllable (SyllableSlots), one entry per
// note in the order heard: the character on the first note of each syllable,
// empty on melisma notes and rests; none when the poem does not fit the
// piece. The MIDI lyrics read this, since the score sets no words on a
// singing piece's lines yet.
std::vector<std::string> LyricsBySyllable(const Song& song, const SongPoem& poem);

// EncodeMidiFile with the poem's characters as lyrics, one per syllable
// (LyricsBySyllable); without a poem, or with one that was not set to this
// piece, the plain file.
std::vector<std::uint8_t> EncodeMidiFileWithLyrics(const Song& song, const SongPoem& poem,
                                                   std::uint8_t melodyProgram);

}  // namespace sonvale
