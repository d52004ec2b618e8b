#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Song.h"
#include "engine/SongPoem.h"

namespace sonvale::cli {

class Args;

// --index as 1..2^31-1, or nothing when absent.
std::optional<std::int64_t> IndexOption(const Args& args);

// One piece of the song file at `path`: the `index`-th, or the only one when no
// index is given. A file holding several pieces without an index, or fewer than
// `index`, fails with a reason that says how many it holds.
bool ReadPiece(const std::string& path, std::optional<std::int64_t> index, Song& song,
               std::string& error);
// The same with the piece's poem, empty when it has none, its reading restored
// (poetry::RestoreReading).
bool ReadPiece(const std::string& path, std::optional<std::int64_t> index, Song& song,
               SongPoem& poem, std::string& error);

}  // namespace sonvale::cli
