#pragma once

#include <string>

#include "engine/Song.h"

namespace sonvale::cli {

// The piece as numbered notation in plain UTF-8 for a terminal: a header, then
// one row per section with octave dots above and below the digits, "_" under a
// short note, a dash per further note unit and bar lines between lines.
std::string RenderTextNotation(const Song& song);

}  // namespace sonvale::cli
