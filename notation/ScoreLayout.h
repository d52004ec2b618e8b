#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    static PageSetup For(PageSize size);
};

struct ScoreOptions {
    // Rows get a band under the digits for a line of characters with their
    // tone marks, which DrawScorePage fills when the score is sung.
    bool lyricsBand = false;
};

// One stretch of a verse line on a row: the notes in the order heard, from
// `first` up to (not including) `end`. A verse line is split only when it is
// wider than the page alone; `closes` says whether its closing bar line is
// on this row.
struct RowPiece {
    int section = 0;
    int line = 0;
    int first = 0;
    int end = 0;
    bool closes = true;
    bool opensRow = true;  // the row's opening bar line; not before a continued line
};

struct ScoreRow {
    std::vector<RowPiece> pieces;
};

struct ScorePage {
    int firstRow = 0;
    int rowCount = 0;
};

// Sizes in device dots, all derived from the page and a printed-book digit.
struct ScoreMetrics {
    int dotsPerMm10 = 0;  // dots in ten millimetres, for rounding-free tests
    int digitCell = 0;    // the digits' font cell height
    int titleCell = 0;
    int headerCell = 0;
    int footerCell = 0;
    int noteWidth = 0;  // a digit or a dash
    int barGap = 0;     // from a bar line to the next digit
    int shortSaving = 0;
    int shortLineLength = 0;
    int digitRise = 0;  // digit cell top above the base line
    int upperDotRise = 0;
    int lowerDotRise = 0;
    int dotShift = 0;
    int barTop = 0;
    int barBottom = 0;
    int rowHeight = 0;
    int lyricsHeight = 0;  // below the base line, when there is a lyrics band
    int penWidth = 0;      // lines, in dots
};

struct ScoreLayout {
    PageSetup page;
    ScoreMetrics metrics;
    int pageWidth = 0;  // dots
    int pageHeight = 0;
    int left = 0;  // content box
    int right = 0;
    int top = 0;
    int bottom = 0;
    int firstPageRowsTop = 0;  // below the title and header
    int footerTop = 0;         // the page number's cell
    std::vector<ScoreRow> rows;
    std::vector<ScorePage> pages;

    // Base line of the row at `indexOnPage` on page `page`.
    int BaseLine(int pageIndex, int indexOnPage) const;
    // Top of the lyrics band under a row with base line `baseLine`.
    int LyricsTop(int baseLine) const;
};

// Wraps the score's rows to the page and breaks them into pages. Every
// section with lines starts a row; there is always at least one page.
ScoreLayout LayOutScore(const Score& score, const PageSetup& page,
                        const ScoreOptions& options = {});

// Draws page `page` (0-based) of the layout of `score`: on the first, the
// title and header; on every one, its rows and "第 i 页 / 共 n 页" at the
// foot. A sung score laid out with a lyrics band has the characters under
// their notes with their tone marks, and the poem's title and author stand
// in the title.
void DrawScorePage(DrawingSurface& surface, const Score& score, const ScoreLayout& layout,
                   int page);

// The score options for a score: a lyrics band when it is sung.
ScoreOptions ScoreOptionsFor(const Score& score);

// The footer text of page `page` (0-based) of `count`.
std::string PageNumberText(int page, int count);

}  // namespace sonvale
