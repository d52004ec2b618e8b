#pragma once

namespace sonvale {

class DrawingSurface;
struct Song;
struct SongPoem;

struct RowExtents {
    int x = 0;  // largest pen position after a closing bar line
    int y = 0;  // top of the digits of the lowest row that has a line
};

// Draws one row per section and returns how far the rows reached. With a
// poem that fits the piece (PoemFitsPiece), each row also carries the
// characters under their notes, their tone marks and the rhymes, and the
// extents take in that band; otherwise the rows are drawn as without one.
RowExtents DrawRows(DrawingSurface& surface, const Song& song, const SongPoem* poem = nullptr);

// Whether the poem has one character per note of the piece.
bool PoemFitsPiece(const Song& song, const SongPoem& poem);

}  // namespace sonvale
