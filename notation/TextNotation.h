#pragma once

#include <string>

#include "score/Score.h"

namespace sonvale {

// The score as numbered notation in plain UTF-8 for a terminal: the poem's
// title line when it has one, a header, then one row per section with octave
// dots above and below the digits, "_" under a short note, a dash per further
// beat and bar lines between lines. A sung score has, under each row, the
// characters below their digits and a row of tone marks (○ 平, ● 仄, ◐ 多音
// settled by form or usage; ^ after a character that breaks a rule, * after a
// rhyme).
std::string RenderTextNotation(const Score& score);

// The same for a piece and the poem set to it (null, or one that does not fit,
// for none).
std::string RenderTextNotation(const Song& song, const SongPoem* poem = nullptr);

}  // namespace sonvale
