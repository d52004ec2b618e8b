#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Song.h"

namespace sonvale {

// The song file: a flat little-endian image of the saved fields, no header.
std::vector<std::uint8_t> EncodeSong(const Song& song);

// Checks the whole image first and changes `song` only when it is valid; on
// failure `error` names the field and its byte offset.
bool DecodeSong(std::span<const std::uint8_t> bytes, Song& song, std::string& error);

bool ReadSongFile(const std::string& path, Song& song, std::string& error);
bool WriteSongFile(const std::string& path, const Song& song, std::string& error);

}  // namespace sonvale
