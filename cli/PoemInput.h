#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/SongPoem.h"
#include "poetry/ReadPoem.h"

namespace sonvale::cli {

// One `--tone` value, INDEX=平 or INDEX=仄; false for anything else.
bool ParseToneOverride(std::string_view text, poetry::ToneOverride& result);

// The whole poem text at `path` ('-' for standard input), at most 1 MiB; false
// with a message for a person when it cannot be read or is too large.
bool ReadPoemText(const std::string& path, std::string& text, std::string& error);

// Reads and analyses the poem at `path` ('-' for standard input) with the
// `--tone INDEX=平|仄` values given; false with a message for a person when
// the file cannot be read or holds no poem Sonvale can set. An empty `author`
// keeps the poet the text names. A bad --tone value throws a UsageError.
bool ReadSongPoem(const std::string& path, const std::vector<std::string>& tones,
                  const std::string& author, SongPoem& poem, std::string& error);

}  // namespace sonvale::cli
