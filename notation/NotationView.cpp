#include "notation/NotationView.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "engine/Song.h"
#include "notation/DrawingSurface.h"
#include "notation/Engraving.h"
#include "notation/NotationLayout.h"
#include "notation/NotationRows.h"
#include "notation/NotationText.h"

namespace sonvale {

using namespace layout;

namespace {

// The poem's title and poet where `usual` stands, cut so that they end before
// the header drawn `room` pixels to their right.
std::string FittedTitle(const ScoreHeader& header, std::string usual, int room) {
    std::string line = PoemTitleLine(header);
    if (line.empty()) {
        return usual;
    }
    return FittedText(std::move(line), kNotationFont.height, room - kNotationFont.height / 2);
}

}  // namespace

void NotationView::OnDraw(DrawingSurface& surface, const Song* song) {
    extentX = 0;
    extentY = 0;
    soundingAt_.reset();
    if (song == nullptr) {
        return;
    }
    // A poem that does not fit the piece (another piece was opened) is not drawn.
    const Score score = MakeScore(*song, &poem_);
    const bool fontSelected = surface.SelectFont(kNotationFont);
    surface.DrawText(kHeaderX, kTopTextY, ScreenHeader(score.header));
    surface.DrawText(kTitleX, kTopTextY,
                     FittedTitle(score.header, score.header.pieceTitle, kHeaderX - kTitleX));
    const RowExtents reached = DrawRows(surface, score, sounding_ ? &*sounding_ : nullptr);
    extentX = reached.x;
    extentY = reached.y;
    soundingAt_ = reached.sounding;
    if (fontSelected) {
        surface.RestoreFont();
    }
}

void NotationView::DrawNotationImage(DrawingSurface& surface, const Song* song) const {
    surface.DrawRectangle(0, 0, ImageWidth(), ImageHeight());
    if (song == nullptr) {
        return;
    }
    const Score score = MakeScore(*song, &poem_);
    const bool fontSelected = surface.SelectFont(kNotationFont);
    surface.DrawText(kImageHeaderX, kTopTextY, ImageHeader(score.header));
    surface.DrawText(
        kImageTitleX, kTopTextY,
        FittedTitle(score.header, ImageTitle(song->pieceNumber), kImageHeaderX - kImageTitleX));
    DrawRows(surface, score);
    if (fontSelected) {
        surface.RestoreFont();
    }
}

namespace {
// Saturates, so that extents set from outside cannot overflow the size.
int PlusMargin(std::int32_t extent, int margin) {
    const std::int64_t size = std::int64_t{extent} + margin;
    return static_cast<int>(std::clamp<std::int64_t>(size, INT_MIN, INT_MAX));
}
}  // namespace

int NotationView::ImageWidth() const {
    return PlusMargin(extentX, kImageMarginX);
}

int NotationView::ImageHeight() const {
    return PlusMargin(extentY, kImageMarginY);
}

}  // namespace sonvale
