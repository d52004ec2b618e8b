#pragma once

#include <optional>
#include <utility>

#include "score/Score.h"

namespace sonvale {

class DrawingSurface;

struct RowExtents {
    int x = 0;  // largest pen position after a closing bar line
    int y = 0;  // top of the digits of the lowest row that has a line
    // Where the sounding note's digit was drawn (its left, its row's base
    // line), when one was.
    std::optional<std::pair<int, int>> sounding;
};

// Draws one row per section and returns how far the rows reached. A score
// that is sung also carries, in each row, the characters under their notes,
// their tone marks and the rhymes, and the extents take in that band.
// `sounding`, when given, is drawn in the highlight colour, with its character.
RowExtents DrawRows(DrawingSurface& surface, const Score& score,
                    const NotePlace* sounding = nullptr);

}  // namespace sonvale
