#include "notation/ScoreLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <vector>

#include "notation/DrawingSurface.h"
#include "notation/NotationLayout.h"
#include "notation/NotationText.h"

namespace sonvale {

namespace {

constexpr double kPenMm = 0.2;

// The screen's proportions (a 36-pixel cell), scaled to the printed cell, so
// that dots, dashes, short-note lines and bar lines keep their places.
constexpr int kScreenCell = 36;
// The screen gives each digit a square; a book sets them closer, so that a
// long lyric line still shares its row with the next.
constexpr double kHorizontalSqueeze = 0.8;
constexpr int kScreenNoteWidth = 36;
constexpr int kScreenBarGap = 18;
constexpr int kScreenShortSaving = 18;
constexpr int kScreenShortLine = 8;
constexpr int kScreenDigitRise = 50;
constexpr int kScreenUpperDotRise = 80;
constexpr int kScreenLowerDotRise = 40;
constexpr int kScreenDotShift = 3;
constexpr int kScreenBarTop = 60;
constexpr int kScreenBarBottom = 10;
// Tighter than the screen's 120: the page holds more rows, still clear apart.
constexpr int kScreenRowHeight = 90;
constexpr int kScreenLyricsHeight = 60;
constexpr int kShortNoteDuration = 2;

constexpr const char* kFace = "Calibri";

int Dots(double mm, int dpi) {
    return static_cast<int>(std::lround(mm * dpi / 25.4));
}

// Rough width of a text, enough to centre a title: CJK characters are square,
// the rest about half as wide.
int EstimatedWidth(std::string_view text, int cell) {
    double width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        width += length >= 3 ? 0.9 : 0.45;
        i += length;
    }
    return static_cast<int>(width * cell);
}

struct NoteShape {
    int width;   // pen advance over the note and its dashes
    int dashes;  // drawn after the digit
};

class Geometry {
  public:
    explicit Geometry(const ScoreLayout& layout) : layout_(layout), m_(layout.metrics) {}

    // Screen rules: a duration of exactly 2 is half as wide and underlined;
    // each further beat adds a dash. Dashes stop where the note would
    // no longer fit on an empty row, so no length, however large, runs off
    // the page or makes the layout work in proportion to it.
    NoteShape Note(const ScoreNote& note) const {
        const int body =
            note.units == kShortNoteDuration ? m_.noteWidth - m_.shortSaving : m_.noteWidth;
        std::int64_t dashes = std::max<std::int64_t>(note.WholeBeats() - 1, 0);
        const int room = std::max(0, RowSpan() - body) / std::max(1, m_.noteWidth);
        dashes = std::min<std::int64_t>(dashes, room);
        return NoteShape{body + static_cast<int>(dashes) * m_.noteWidth, static_cast<int>(dashes)};
    }

    int FirstNoteX() const { return layout_.left + m_.barGap; }
    int RowSpan() const { return layout_.right - FirstNoteX(); }

  private:
    const ScoreLayout& layout_;
    const ScoreMetrics& m_;
};

const ScoreLine& LineOf(const Score& score, int s, int l) {
    return score.sections[static_cast<std::size_t>(s)].lines[static_cast<std::size_t>(l)];
}

// The notes of a piece's verse line; none when the layout is not the score's.
const std::vector<ScoreNote>& NotesOf(const Score& score, const RowPiece& piece) {
    static const std::vector<ScoreNote> kNone;
    const auto s = static_cast<std::size_t>(piece.section);
    const auto l = static_cast<std::size_t>(piece.line);
    if (piece.section < 0 || piece.line < 0 || s >= score.sections.size() ||
        l >= score.sections[s].lines.size()) {
        return kNone;
    }
    return score.sections[s].lines[l].notes;
}

void WrapSection(const Score& score, int s, const Geometry& geometry, const ScoreLayout& layout,
                 std::vector<ScoreRow>& rows) {
    const int lines = static_cast<int>(score.sections[static_cast<std::size_t>(s)].lines.size());
    if (lines == 0) {
        return;
    }
    const int gap = layout.metrics.barGap;
    ScoreRow row;
    int x = geometry.FirstNoteX();
    auto nextRow = [&] {
        rows.push_back(std::move(row));
        row = ScoreRow{};
        x = geometry.FirstNoteX();
    };
    for (int l = 0; l < lines; ++l) {
        const std::vector<ScoreNote>& notes = LineOf(score, s, l).notes;
        const int count = static_cast<int>(notes.size());
        std::int64_t width = 0;
        for (const ScoreNote& note : notes) {
            width += geometry.Note(note).width;
        }
        if (!row.pieces.empty() && x + width > layout.right) {
            nextRow();
        }
        if (x + width <= layout.right) {
            row.pieces.push_back(RowPiece{s, l, 0, count, true, row.pieces.empty()});
            x += static_cast<int>(width) + gap;
            continue;
        }
        // Wider than the page alone: break it before the note that would overflow.
        RowPiece piece{s, l, 0, 0, true, true};
        for (int i = 0; i < count; ++i) {
            const int w = geometry.Note(notes[static_cast<std::size_t>(i)]).width;
            if (x + w > layout.right && piece.end > piece.first) {
                piece.closes = false;
                row.pieces.push_back(piece);
                nextRow();
                piece = RowPiece{s, l, i, i, true, false};
            }
            x += w;
            piece.end = i + 1;
        }
        row.pieces.push_back(piece);
        x += gap;
    }
    rows.push_back(std::move(row));
}

// Draws one note at pen x on base line y and returns the pen after it.
int DrawNote(DrawingSurface& surface, const ScoreMetrics& m, const NoteShape& shape, int x, int y,
             const ScoreNote& note) {
    if (note.OctaveShown()) {
        if (note.octave == 1) {
            surface.DrawText(x + m.dotShift, y - m.upperDotRise, ".");
        } else if (note.octave == -1) {
            surface.DrawText(x + m.dotShift, y - m.lowerDotRise, ".");
        }
        const char digit = note.Digit();
        surface.DrawText(x, y - m.digitRise, std::string_view(&digit, 1));
    }
    if (note.units == kShortNoteDuration) {
        surface.DrawLine(x, y, x + m.shortLineLength, y);
        x -= m.shortSaving;
    }
    for (int i = 0; i < shape.dashes; ++i) {
        x += m.noteWidth;
        surface.DrawText(x, y - m.digitRise, "-");
    }
    return x + m.noteWidth;
}

}  // namespace

std::optional<PageSize> ParsePageSize(std::string_view name) {
    std::string lower;
    for (const char c : name) {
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

PageSetup PageSetup::For(PageSize size) {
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
    return page;
}

int ScoreLayout::BaseLine(int pageIndex, int indexOnPage) const {
    const int rowsTop = pageIndex == 0 ? firstPageRowsTop : top;
    return rowsTop + metrics.barTop + indexOnPage * metrics.rowHeight;
}

int ScoreLayout::LyricsTop(int baseLine) const {
    return baseLine + metrics.barBottom;
}

ScoreLayout LayOutScore(const Score& score, const PageSetup& page, const ScoreOptions& options) {
    ScoreLayout layout;
    layout.page = page;
    const int dpi = std::max(page.dotsPerInch, 1);
    ScoreMetrics& m = layout.metrics;
    m.dotsPerMm10 = Dots(10.0, dpi);
    m.digitCell = std::max(1, Dots(page.digitCellMm, dpi));
    const double k = m.digitCell / static_cast<double>(kScreenCell);
    auto scaled = [k](int screen) { return static_cast<int>(std::lround(screen * k)); };
    auto across = [k](int screen) {
        return static_cast<int>(std::lround(screen * k * kHorizontalSqueeze));
    };
    m.titleCell = m.digitCell * 3 / 2;
    m.headerCell = m.digitCell * 7 / 10;
    m.footerCell = m.digitCell * 6 / 10;
    m.noteWidth = across(kScreenNoteWidth);
    m.barGap = across(kScreenBarGap);
    m.shortSaving = across(kScreenShortSaving);
    m.shortLineLength = scaled(kScreenShortLine);
    m.digitRise = scaled(kScreenDigitRise);
    m.upperDotRise = scaled(kScreenUpperDotRise);
    m.lowerDotRise = scaled(kScreenLowerDotRise);
    m.dotShift = scaled(kScreenDotShift);
    m.barTop = scaled(kScreenBarTop);
    m.barBottom = scaled(kScreenBarBottom);
    m.lyricsHeight = options.lyricsBand ? scaled(kScreenLyricsHeight) : 0;
    m.rowHeight = scaled(kScreenRowHeight) + m.lyricsHeight;
    m.penWidth = std::max(1, Dots(kPenMm, dpi));

    layout.pageWidth = Dots(page.widthMm, dpi);
    layout.pageHeight = Dots(page.heightMm, dpi);
    layout.left = Dots(page.marginLeftMm, dpi);
    layout.right = std::max(layout.left + 1, layout.pageWidth - Dots(page.marginRightMm, dpi));
    layout.top = Dots(page.marginTopMm, dpi);
    layout.bottom = std::max(layout.top + 1, layout.pageHeight - Dots(page.marginBottomMm, dpi));
    layout.firstPageRowsTop =
        layout.top + m.titleCell + m.digitCell / 3 + m.headerCell + m.digitCell * 2 / 3;
    layout.footerTop = layout.bottom - m.footerCell;

    const Geometry geometry(layout);
    for (int s = 0; s < static_cast<int>(score.sections.size()); ++s) {
        WrapSection(score, s, geometry, layout, layout.rows);
    }

    // Pages break between rows; a page holds at least one row, however short.
    const int rowsBottom = layout.footerTop - m.digitCell / 2;
    ScorePage current{0, 0};
    int pageTop = layout.firstPageRowsTop;
    for (int r = 0; r < static_cast<int>(layout.rows.size()); ++r) {
        const int rowBottom = pageTop + (current.rowCount + 1) * m.rowHeight;
        if (current.rowCount > 0 && rowBottom > rowsBottom) {
            layout.pages.push_back(current);
            current = ScorePage{r, 0};
            pageTop = layout.top;
        }
        ++current.rowCount;
    }
    layout.pages.push_back(current);
    return layout;
}

std::string PageNumberText(int page, int count) {
    return "第 " + std::to_string(page + 1) + " 页 / 共 " + std::to_string(count) + " 页";
}

ScoreOptions ScoreOptionsFor(const Score& score) {
    ScoreOptions options;
    options.lyricsBand = score.sung;
    return options;
}

void DrawScorePage(DrawingSurface& surface, const Score& score, const ScoreLayout& layout,
                   int page) {
    if (page < 0 || page >= static_cast<int>(layout.pages.size())) {
        return;
    }
    const bool band = layout.metrics.lyricsHeight > 0;
    struct Placed {
        int x;
        int y;
        const NoteLyric* lyric;
        bool shortNote;
    };
    std::vector<Placed> placed;
    const ScoreMetrics& m = layout.metrics;
    const int centre = (layout.left + layout.right) / 2;
    auto withFont = [&surface](const FontRequest& font, auto draw) {
        const bool selected = surface.SelectFont(font);
        draw();
        if (selected) {
            surface.RestoreFont();
        }
    };

    if (page == 0) {
        const std::string title = TitleLine(score.header, score.header.pieceTitle);
        withFont(FontRequest{kFace, m.titleCell, 700}, [&] {
            surface.DrawText(centre - EstimatedWidth(title, m.titleCell) / 2, layout.top, title);
        });
        withFont(FontRequest{kFace, m.headerCell, 400}, [&] {
            surface.DrawText(layout.left, layout.top + m.titleCell + m.digitCell / 3,
                             ScreenHeader(score.header));
        });
    }

    const Geometry geometry(layout);
    const ScorePage& pageRows = layout.pages[static_cast<std::size_t>(page)];
    withFont(FontRequest{kFace, m.digitCell, 700}, [&] {
        for (int i = 0; i < pageRows.rowCount; ++i) {
            const ScoreRow& row = layout.rows[static_cast<std::size_t>(pageRows.firstRow + i)];
            const int y = layout.BaseLine(page, i);
            if (!row.pieces.empty() && row.pieces.front().opensRow) {
                surface.DrawLine(layout.left, y - m.barTop, layout.left, y - m.barBottom);
            }
            int x = geometry.FirstNoteX();
            for (const RowPiece& piece : row.pieces) {
                const std::vector<ScoreNote>& notes = NotesOf(score, piece);
                for (int n = std::max(piece.first, 0);
                     n < piece.end && static_cast<std::size_t>(n) < notes.size(); ++n) {
                    const ScoreNote& note = notes[static_cast<std::size_t>(n)];
                    if (band && note.lyric) {
                        placed.push_back({x, y, &*note.lyric, note.units == kShortNoteDuration});
                    }
                    x = DrawNote(surface, m, geometry.Note(note), x, y, note);
                }
                if (piece.closes) {
                    surface.DrawLine(x, y - m.barTop, x, y - m.barBottom);
                    x += m.barGap;
                }
            }
        }
    });

    // Characters a little narrower than the narrowest note of the piece, so
    // that neighbours never touch; each centred under its digit, which fills
    // about half its cell.
    bool anyShort = false;
    for (const Placed& p : placed) {
        anyShort = anyShort || p.shortNote;
    }
    const int charCell =
        std::max(1, (anyShort ? m.noteWidth - m.shortSaving : m.noteWidth) * 9 / 10);
    const int markCell = std::max(1, charCell / 2);
    withFont(FontRequest{kFace, charCell, 400}, [&] {
        for (const Placed& p : placed) {
            const int left = p.x + m.digitCell / 4 - EstimatedWidth(p.lyric->text, charCell) / 2;
            const bool flagged = p.lyric->flagged;
            if (flagged) {
                surface.SetTextColor(layout::kFlaggedColor);
            }
            surface.DrawText(left, layout.LyricsTop(p.y), p.lyric->text);
            if (flagged) {
                surface.SetTextColor(0);
            }
            if (p.lyric->rhyme) {
                const int under = layout.LyricsTop(p.y) + charCell + charCell / 16;
                surface.DrawLine(left, under, left + charCell, under);
            }
        }
    });
    withFont(FontRequest{layout::kToneMarkFace, markCell, 400}, [&] {
        for (const Placed& p : placed) {
            surface.DrawText(p.x + m.digitCell / 4 - markCell / 2,
                             layout.LyricsTop(p.y) + charCell + charCell / 8,
                             ToneMarkText(p.lyric->mark));
        }
    });

    const std::string footer = PageNumberText(page, static_cast<int>(layout.pages.size()));
    withFont(FontRequest{kFace, m.footerCell, 400}, [&] {
        surface.DrawText(centre - EstimatedWidth(footer, m.footerCell) / 2, layout.footerTop,
                         footer);
    });
}

}  // namespace sonvale
