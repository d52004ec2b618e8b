#pragma once

#include <cstdint>
#include <vector>

#include "engine/Song.h"
#include "engine/SongPoem.h"

namespace sonvale {

// EncodeMidiFile with the poem's characters as lyrics (SungSyllables); without
// a poem, or with one that was not set to this piece, the plain file.
std::vector<std::uint8_t> EncodeMidiFileWithLyrics(const Song& song, const SongPoem& poem,
                                                   std::uint8_t melodyProgram);

}  // namespace sonvale
