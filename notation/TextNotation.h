#pragma once

#include <string>

#include "engine/Song.h"
#include "engine/SongPoem.h"

namespace sonvale {

// The piece as numbered notation in plain UTF-8 for a terminal: a header, then
// one row per section with octave dots above and below the digits, "_" under a
// short note, a dash per further note unit and bar lines between lines.
std::string RenderTextNotation(const Song& song);

// With a poem: its title line first, and under each row the characters below
// their digits and a row of tone marks (○ 平, ● 仄, ◐ 多音 settled by form or
// usage; ^ after a character that breaks a rule, * after a rhyme). An empty
// poem gives the plain notation.
std::string RenderTextNotation(const Song& song, const SongPoem& poem);

// 《title》 author, or empty when the poem gives neither.
std::string PoemTitleLine(const SongPoem& poem);

}  // namespace sonvale
