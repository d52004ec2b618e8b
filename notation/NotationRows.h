#pragma once

#include <optional>
#include <utility>

namespace sonvale {

class DrawingSurface;
struct Song;
struct SongPoem;

// A note of the piece: section, line and slot.
struct NotePlace {
    int section = 0;
    int line = 0;
    int slot = 0;

    bool operator==(const NotePlace&) const = default;
};

struct RowExtents {
    int x = 0;  // largest pen position after a closing bar line
    int y = 0;  // top of the digits of the lowest row that has a line
    // Where the sounding note's digit was drawn (its left, its row's base
    // line), when one was.
    std::optional<std::pair<int, int>> sounding;
};

// Draws one row per section and returns how far the rows reached. With a
// poem that fits the piece (PoemFitsPiece), each row also carries the
// characters under their notes, their tone marks and the rhymes, and the
// extents take in that band; otherwise the rows are drawn as without one.
// `sounding`, when given, is drawn in the highlight colour, with its character.
RowExtents DrawRows(DrawingSurface& surface, const Song& song, const SongPoem* poem = nullptr,
                    const NotePlace* sounding = nullptr);

}  // namespace sonvale
