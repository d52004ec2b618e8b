#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "document/SongFile.h"
#include "engine/Composer.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"

namespace sonvale::fuzz {

// The input as a song file; false when the reader refuses it.
inline bool DecodeInput(const std::uint8_t* data, std::size_t size, Song& song) {
    std::string error;
    return DecodeSong(std::span<const std::uint8_t>(data, size), song, error);
}

// A piece of `form` in `style`, composed from a fixed clock.
inline Song ComposedPiece(std::int32_t form, SongStyle style = SongStyle::kClassic) {
    Song song;
    song.noteUnit = 4;
    song.style = style;
    SeedSource seeds([] { return std::int64_t{1700000000}; });
    GeneratePiece(song, form, seeds);
    return song;
}

// A block's true header after `file`: its 12-byte marker, version 1, and the
// length of the payload that is to follow.
inline void AppendBlockHeader(std::vector<std::uint8_t>& file, const std::uint8_t (&marker)[12],
                              std::uint32_t length) {
    file.insert(file.end(), marker, marker + 12);
    for (std::uint32_t v : {1u, length}) {
        for (int i = 0; i < 4; ++i) {
            file.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
}

// Outputs must follow the file's size, not the values inside it: the largest
// song file is about 12 KB, so anything near this means a value drove the size.
inline constexpr std::size_t kMaxOutputBytes = 64u << 20;

}  // namespace sonvale::fuzz
