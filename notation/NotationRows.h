#pragma once

namespace sonvale {

class DrawingSurface;
struct Song;

struct RowExtents {
    int x = 0;  // largest pen position after a closing bar line
    int y = 0;  // top of the digits of the lowest row that has a line
};

// Draws one row per section and returns how far the rows reached.
RowExtents DrawRows(DrawingSurface& surface, const Song& song);

}  // namespace sonvale
