#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Song.h"
#include "engine/SongPoem.h"

namespace sonvale {

// The poem's characters in the order they are sung: section, line, then the
// notes from the highest slot down; none when the poem does not fit the piece.
std::vector<std::string> SungSyllables(const Song& song, const SongPoem& poem);

// EncodeMidiFile with the poem's characters as lyrics; without a poem, or
// with one that was not set to this piece, the plain file.
std::vector<std::uint8_t> EncodeMidiFileWithLyrics(const Song& song, const SongPoem& poem,
                                                   std::uint8_t melodyProgram);

}  // namespace sonvale
