#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Song.h"
#include "engine/SongPoem.h"

namespace sonvale {

// One entry per note in the order heard (section, line, then the notes from
// the highest slot down): the poem's character on the first note of each
// syllable (SyllableSlots), empty on melisma notes and rests; none when the
// poem does not fit the piece.
std::vector<std::string> SungSyllables(const Song& song, const SongPoem& poem);

// EncodeMidiFile with the poem's characters as lyrics; without a poem, or
// with one that was not set to this piece, the plain file.
std::vector<std::uint8_t> EncodeMidiFileWithLyrics(const Song& song, const SongPoem& poem,
                                                   std::uint8_t melodyProgram);

}  // namespace sonvale
