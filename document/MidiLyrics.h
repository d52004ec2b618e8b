#pragma once

#include <cstdint>
#include <vector>

#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "score/Score.h"

namespace sonvale {

// The character of each note of the score in the order heard: section, line,
// then the notes from the highest slot down; empty for a note without one.
std::vector<std::string> SungSyllables(const Score& score);

// EncodeMidiFile with the characters of the piece's score as lyrics; without
// a poem, or with one that was not set to this piece, the plain file.
std::vector<std::uint8_t> EncodeMidiFileWithLyrics(const Song& song, const SongPoem& poem,
                                                   std::uint8_t melodyProgram);

}  // namespace sonvale
