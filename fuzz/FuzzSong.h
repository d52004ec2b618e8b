#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "document/SongFile.h"
#include "engine/Song.h"

namespace sonvale::fuzz {

// The input as a song file; false when the reader refuses it.
inline bool DecodeInput(const std::uint8_t* data, std::size_t size, Song& song) {
    std::string error;
    return DecodeSong(std::span<const std::uint8_t>(data, size), song, error);
}

// Outputs must follow the file's size, not the values inside it: the largest
// song file is about 12 KB, so anything near this means a value drove the size.
inline constexpr std::size_t kMaxOutputBytes = 64u << 20;

}  // namespace sonvale::fuzz
