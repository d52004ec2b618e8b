#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "notation/Engraving.h"
#include "score/Score.h"

namespace sonvale {

class DrawingSurface;

enum class PageSize { A4, Letter, A5 };

// "A4", "Letter" or "A5", in any case.
std::optional<PageSize> ParsePageSize(std::string_view name);

// A page in millimetres and the device resolution the layout counts in. The
// drawing's origin is the page's top-left corner (print full-page).
struct PageSetup {
    double widthMm = 210.0;
    double heightMm = 297.0;
    double marginLeftMm = 18.0;
    double marginRightMm = 18.0;
    double marginTopMm = 15.0;
    double marginBottomMm = 15.0;
    int dotsPerInch = 1200;
    // The digits' font cell. A printed jianpu book's digits stand about
    // 4.5 mm high, and a digit of the notation face fills a little over half
    // its cell.
    double digitCellMm = 8.5;

    // Portrait, or turned a quarter for landscape.
    static PageSetup For(PageSize size, bool landscape = false);
};

struct ScorePage {
    int firstRow = 0;
    int rowCount = 0;
};

// The score engraved for pages, in device dots.
struct ScoreLayout {
    PageSetup page;
    int pageWidth = 0;  // dots
    int pageHeight = 0;
    int left = 0;  // content box
    int right = 0;
    int top = 0;
    int bottom = 0;
    int firstPageRowsTop = 0;  // below the header
    int footerTop = 0;         // the page number's cell
    int footerCell = 0;
    Engraving engraving;
    std::vector<ScorePage> pages;

    // Top of the row at `indexOnPage` on page `pageIndex`.
    int RowTop(int pageIndex, int indexOnPage) const;
};

// Engraves the score for the page's content width and breaks its rows into
// pages. There is always at least one page.
ScoreLayout LayOutScore(const Score& score, const PageSetup& page,
                        const EngraveOptions& options = {});

// Draws page `page` (0-based) of the layout of `score`: on the first, the
// header (title, credits, key, time and tempo); on every one, its rows and
// "第 i 页 / 共 n 页" at the foot.
void DrawScorePage(DrawingSurface& surface, const Score& score, const ScoreLayout& layout,
                   int page);

// The footer text of page `page` (0-based) of `count`.
std::string PageNumberText(int page, int count);

}  // namespace sonvale
