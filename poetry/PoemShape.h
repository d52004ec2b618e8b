#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sonvale::poetry {

// What is around the verse of a poem pasted from a page or a book.
struct PoemShape {
    std::u32string title;
    std::u32string author;
    // Rows with Han characters that are neither verse, title nor poet, in order.
    std::vector<std::u32string> dropped;
    bool notesDropped = false;  // a block of notes, translation or comment after the poem
};

// Finds the title and poet lines (with or without 《》, a dynasty or a dash, in
// either order, on one row or two), numbering before lines and a trailing block
// of notes. Rows taken as anything but verse are emptied and numbering is cut
// off, so that what is left of `rows` is the verse alone.
void RecognisePoemShape(std::vector<std::u32string_view>& rows, PoemShape& shape);

}  // namespace sonvale::poetry
