#include "notation/NotationView.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "notation/DrawingSurface.h"
#include "notation/NotationLayout.h"
#include "notation/NotationRows.h"
#include "notation/NotationText.h"

namespace sonvale {

using namespace layout;

void NotationView::OnDraw(DrawingSurface& surface, const Song* song) {
    extentX = 0;
    extentY = 0;
    soundingAt_.reset();
    if (song == nullptr) {
        return;
    }
    const bool fontSelected = surface.SelectFont(kNotationFont);
    surface.DrawText(kHeaderX, kTopTextY, ScreenHeader(*song));
    // A poem that does not fit the piece (another piece was opened) is not drawn.
    const SongPoem* poem = FittingPoem(*song, &poem_);
    surface.DrawText(kTitleX, kTopTextY, PoemTitleLine(poem, ScreenTitle(song->pieceNumber)));
    const RowExtents reached = DrawRows(surface, *song, poem, sounding_ ? &*sounding_ : nullptr);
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
    const bool fontSelected = surface.SelectFont(kNotationFont);
    surface.DrawText(kImageHeaderX, kTopTextY, ImageHeader(song->keyOffset));
    const SongPoem* poem = FittingPoem(*song, &poem_);
    surface.DrawText(kImageTitleX, kTopTextY, PoemTitleLine(poem, ImageTitle(song->pieceNumber)));
    DrawRows(surface, *song, poem);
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
