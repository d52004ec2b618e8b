#pragma once

#include <optional>
#include <utility>

#include "engine/SongPoem.h"
#include "notation/Engraving.h"
#include "score/Score.h"

namespace sonvale {

class DrawingSurface;
struct Song;

// The engraved score on screen: the header and every row one under the
// other, with no page breaks, the rows wrapped to the width the window
// gives. Pass a snapshot of the Song taken under the performer's guard.
class EngravedView {
  public:
    // The digits' cell, in pixels at 100 %.
    static constexpr int kDigitCell = 40;
    static constexpr int kMargin = 32;
    static constexpr int kMinimumWidth = 480;
    // The saved picture's width: the window's at its first size.
    static constexpr int kPictureWidth = 1200;

    // Draws the piece with its rows `width` pixels wide at most, margins
    // included, and records the size it took. A null song draws nothing.
    void Draw(DrawingSurface& surface, const Song* song, int width);

    // As NotationView's: drawn under a piece it fits.
    void SetPoem(SongPoem poem) { poem_ = std::move(poem); }
    // Tone marks and chord names, as the View menu sets them.
    void SetOptions(const EngraveOptions& options) { options_ = options; }
    const EngraveOptions& Options() const { return options_; }
    // The note playing now, drawn highlighted with its character.
    void SetSounding(std::optional<NotePlace> place) { sounding_ = place; }
    // Where the last Draw drew the sounding note: its digit's left and cell top.
    std::optional<std::pair<int, int>> SoundingAt() const { return soundingAt_; }

    // The size of the last drawing.
    int Width() const { return width_; }
    int Height() const { return height_; }

  private:
    SongPoem poem_;
    EngraveOptions options_;
    std::optional<NotePlace> sounding_;
    std::optional<std::pair<int, int>> soundingAt_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace sonvale
