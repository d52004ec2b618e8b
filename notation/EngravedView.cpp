/*
 * Lays the score out afresh on every draw, then paints the header and stacks the rows below it,
 * recording the size used and where the sounding note landed.
 */
#include "notation/EngravedView.h"

#include <algorithm>

#include "engine/Song.h"
#include "notation/Engraving.h"

namespace sonvale {

void EngravedView::Draw(DrawingSurface& surface, const Song* song, int width) {
    soundingAt_.reset();
    width_ = std::max(width, kMinimumWidth);
    height_ = 0;
    if (song == nullptr) {
        return;
    }
    const Score score = MakeScore(*song, &poem_);
    // At the minimum width this leaves 480 - 2 * 32 = 416 pixels.
    const int content = width_ - 2 * kMargin;
    const Engraving engraving = Engrave(score, content, kDigitCell, 1, options_);
    DrawEngravedHeader(surface, score, engraving, kMargin, kMargin, content);
    int top = kMargin + HeaderHeight(score, engraving, content);
    const NotePlace* sounding = sounding_ ? &*sounding_ : nullptr;
    for (std::size_t row = 0; row < engraving.rows.size(); ++row) {
        const auto lit = DrawEngravedRow(surface, engraving, row, kMargin, top, sounding);
        // The first row to report a lit note keeps the position.
        if (lit && !soundingAt_) {
            soundingAt_ = lit;
        }
        top += engraving.rowHeight;
    }
    height_ = top + kMargin;
}

}  // namespace sonvale
