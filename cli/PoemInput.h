#pragma once

#include <string>
#include <vector>

#include "engine/SongPoem.h"

namespace sonvale::cli {

// Reads and analyses the poem at `path` ('-' for standard input) with the
// `--tone INDEX=平|仄` values given; false with a message for a person when
// the file cannot be read or holds no poem Sonvale can set. A bad --tone
// value throws a UsageError.
bool ReadSongPoem(const std::string& path, const std::vector<std::string>& tones,
                  const std::string& author, SongPoem& poem, std::string& error);

}  // namespace sonvale::cli
