#pragma once

#include <cstdint>
#include <optional>

#include "engine/SongPoem.h"
#include "notation/NotationRows.h"

namespace sonvale {

class DrawingSurface;
struct Song;

// The drawing state of the notation view. Pass a snapshot of the Song taken
// under the performer's guard; the drawing itself never touches threads.
class NotationView {
  public:
    // Draws the header, the title and the rows, and records how far they
    // reached. A null song only resets the extents.
    void OnDraw(DrawingSurface& surface, const Song* song);

    // The same notation on a framed white page with the image's own header and
    // title; the page is ImageWidth() x ImageHeight(). Leaves the extents alone.
    void DrawNotationImage(DrawingSurface& surface, const Song* song) const;

    // The poem of the pieces to draw, or none; drawn only under a piece it
    // fits, and its title and author then stand in the title line.
    void SetPoem(SongPoem poem) { poem_ = std::move(poem); }
    const SongPoem& Poem() const { return poem_; }

    // The note playing now, drawn highlighted on screen with its character;
    // none by default. The image and print never show it.
    void SetSounding(std::optional<NotePlace> place) { sounding_ = place; }
    // Where the last OnDraw drew the sounding note: its digit's left and its
    // row's base line; none when it drew none.
    std::optional<std::pair<int, int>> SoundingAt() const { return soundingAt_; }

    int ImageWidth() const;
    int ImageHeight() const;

    // Set by the last OnDraw: the pen position after the rightmost closing bar
    // line, and the top of the digits of the lowest row with a line.
    std::int32_t extentX = 0;
    std::int32_t extentY = 0;

  private:
    SongPoem poem_;
    std::optional<NotePlace> sounding_;
    std::optional<std::pair<int, int>> soundingAt_;
};

}  // namespace sonvale
