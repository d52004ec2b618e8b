/*
 * Turns a score into printable pages: millimetres become device dots, the score is engraved once
 * for the content width, and its rows are dealt out to pages from top to bottom. LayOutScore does
 * the measuring and keeps the result in ScoreLayout; DrawScorePage only reads it, so it must be
 * given the score that layout was made from. Both must agree on where rows start: below the header
 * on page 0, at the top margin on later pages.
 */
#include "notation/ScoreLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "notation/DrawingSurface.h"

namespace sonvale {

namespace {

constexpr double kPenMm = 0.2;

// An inch is 25.4 mm, so the 210 mm of A4 at 1200 dpi give 9921.26, rounded to 9921 dots.
int Dots(double mm, int dpi) {
    return static_cast<int>(std::lround(mm * dpi / 25.4));
}

}  // namespace

std::optional<PageSize> ParsePageSize(std::string_view name) {
    std::string lower;
    for (const char c : name) {
        // tolower is undefined for a negative char, which a byte above 0x7F can be, hence the
        // cast.
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lower == "a4") {
        return PageSize::A4;
    }
    if (lower == "letter") {
        return PageSize::Letter;
    }
    if (lower == "a5") {
        return PageSize::A5;
    }
    return std::nullopt;
}

PageSetup PageSetup::For(PageSize size, bool landscape) {
    PageSetup page;
    switch (size) {
        case PageSize::A4:
            break;
        case PageSize::Letter:
            page.widthMm = 215.9;
            page.heightMm = 279.4;
            break;
        case PageSize::A5:
            page.widthMm = 148.0;
            page.heightMm = 210.0;
            page.marginLeftMm = page.marginRightMm = 12.0;
            page.marginTopMm = page.marginBottomMm = 12.0;
            break;
    }
    if (landscape) {
        // Only the sides swap; each margin stays at its own edge of the turned page.
        std::swap(page.widthMm, page.heightMm);
    }
    return page;
}

// Must start rows where LayOutScore's pageTop does, or the rows drawn would not fit the pages it
// broke.
int ScoreLayout::RowTop(int pageIndex, int indexOnPage) const {
    const int rowsTop = pageIndex == 0 ? firstPageRowsTop : top;
    return rowsTop + indexOnPage * engraving.rowHeight;
}

ScoreLayout LayOutScore(const Score& score, const PageSetup& page, const EngraveOptions& options) {
    ScoreLayout layout;
    layout.page = page;
    const int dpi = std::max(page.dotsPerInch, 1);
    layout.pageWidth = Dots(page.widthMm, dpi);
    layout.pageHeight = Dots(page.heightMm, dpi);
    layout.left = Dots(page.marginLeftMm, dpi);
    // Margins wider than the page still leave a content box one dot wide, so Engrave gets a
    // positive width.
    layout.right = std::max(layout.left + 1, layout.pageWidth - Dots(page.marginRightMm, dpi));
    layout.top = Dots(page.marginTopMm, dpi);
    layout.bottom = std::max(layout.top + 1, layout.pageHeight - Dots(page.marginBottomMm, dpi));
    const int digitCell = std::max(1, Dots(page.digitCellMm, dpi));
    const int width = layout.right - layout.left;
    layout.engraving = Engrave(score, width, digitCell, Dots(kPenMm, dpi), options);
    // The header's height depends on the finished engraving, so this must follow Engrave.
    layout.firstPageRowsTop = layout.top + HeaderHeight(score, layout.engraving, width);
    layout.footerCell = digitCell * 6 / 10;
    layout.footerTop = layout.bottom - layout.footerCell;

    // Pages break between rows; a page holds at least one row, however short.
    const int rowsBottom = layout.footerTop - digitCell / 4;
    const int rowHeight = layout.engraving.rowHeight;
    ScorePage current{0, 0};
    int pageTop = layout.firstPageRowsTop;
    const int rows = static_cast<int>(layout.engraving.rows.size());
    for (int r = 0; r < rows; ++r) {
        // The gap below the last row may run past the limit: with rows 100 high, a gap of 20 and
        // 290 dots of room, a third row ends at 280 and fits, while a fourth would end at 380 and
        // opens a new page.
        const int rowBottom =
            pageTop + (current.rowCount + 1) * rowHeight - layout.engraving.metrics.rowGap;
        if (current.rowCount > 0 && rowBottom > rowsBottom) {
            layout.pages.push_back(current);
            current = ScorePage{r, 0};
            pageTop = layout.top;
        }
        ++current.rowCount;
    }
    // The page being filled is still open here; a score without rows yields one page with none.
    layout.pages.push_back(current);
    return layout;
}

std::string PageNumberText(int page, int count) {
    return "第 " + std::to_string(page + 1) + " 页 / 共 " + std::to_string(count) + " 页";
}

void DrawScorePage(DrawingSurface& surface, const Score& score, const ScoreLayout& layout,
                   int page) {
    if (page < 0 || page >= static_cast<int>(layout.pages.size())) {
        return;
    }
    const int width = layout.right - layout.left;
    if (page == 0) {
        DrawEngravedHeader(surface, score, layout.engraving, layout.left, layout.top, width);
    }
    const ScorePage& rows = layout.pages[static_cast<std::size_t>(page)];
    for (int i = 0; i < rows.rowCount; ++i) {
        DrawEngravedRow(surface, layout.engraving, static_cast<std::size_t>(rows.firstRow + i),
                        layout.left, layout.RowTop(page, i));
    }
    const std::string footer = PageNumberText(page, static_cast<int>(layout.pages.size()));
    const bool selected = surface.SelectFont(FontRequest{kEngravingFace, layout.footerCell, 400});
    surface.DrawTextCentred((layout.left + layout.right) / 2, layout.footerTop, footer);
    if (selected) {
        surface.RestoreFont();
    }
}

}  // namespace sonvale
