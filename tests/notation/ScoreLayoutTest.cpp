#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "notation/RecordingSurface.h"
#include "notation/ScoreLayout.h"
#include "tests/notation/SongBuilder.h"

namespace sonvale {
namespace {

using test::Line;
using test::MakeSong;
using test::Note;
using test::Section;

// At 254 dots per inch a millimetre is ten dots: the digit cell is 88 dots, a
// note 70, a short note 35, the gap after a bar line 35.
PageSetup NarrowPage(double contentMm) {
    PageSetup page;
    page.widthMm = contentMm + 20.0;
    page.marginLeftMm = page.marginRightMm = 10.0;
    page.dotsPerInch = 254;
    page.digitCellMm = 8.75;
    return page;
}

Line Notes(int count, std::int32_t duration = 4) {
    return Line(static_cast<std::size_t>(count), Note{1, duration});
}

// "|" opens a row; "s:l[first,end)" is a stretch of a verse line, ">" that it
// goes on in the next row without its closing bar line.
std::vector<std::string> Describe(const ScoreLayout& layout) {
    std::vector<std::string> rows;
    for (const ScoreRow& row : layout.rows) {
        std::string text;
        for (const RowPiece& piece : row.pieces) {
            if (!text.empty()) {
                text += ' ';
            }
            text += (piece.opensRow && text.empty() ? "|" : "") + std::to_string(piece.section) +
                    ":" + std::to_string(piece.line) + "[" + std::to_string(piece.first) + "," +
                    std::to_string(piece.end) + ")" + (piece.closes ? "" : ">");
        }
        rows.push_back(text);
    }
    return rows;
}

struct Drawn {
    std::vector<DrawOp> ops;  // of every page, in order
    std::vector<std::vector<DrawOp>> pages;
};

Drawn DrawAll(const Song& song, const ScoreLayout& layout) {
    Drawn drawn;
    for (int p = 0; p < static_cast<int>(layout.pages.size()); ++p) {
        RecordingSurface surface;
        DrawScorePage(surface, MakeScore(song), layout, p);
        drawn.pages.push_back(surface.Ops());
        drawn.ops.insert(drawn.ops.end(), surface.Ops().begin(), surface.Ops().end());
    }
    return drawn;
}

bool IsDigit(const DrawOp& op) {
    return op.kind == DrawOp::Kind::Text && op.text.size() == 1 && op.text[0] >= '0' &&
           op.text[0] <= '9';
}

// Every digit of the piece in the order heard.
std::string DigitsOf(const Song& song) {
    std::string digits;
    for (int s = 0; s < song.sectionCount; ++s) {
        for (int l = 0; l < song.lineCount[s]; ++l) {
            for (int n = song.noteCount[s][l] - 1; n >= 0; --n) {
                digits += std::to_string(song.pitch[s][l][n] & 0xF).substr(0, 1);
            }
        }
    }
    return digits;
}

struct WrapCase {
    const char* name;
    double contentMm;
    std::vector<Section> sections;
    std::vector<std::string> rows;
};

TEST(ScoreLayout, WrapsAtVerseLinesAndSplitsOnlyALineWiderThanThePage) {
    const WrapCase cases[] = {
        {"two lines that fit exactly share a row",
         77.0,
         {{Notes(5), Notes(5)}},
         {"|0:0[0,5) 0:1[0,5)"}},
        {"a line a tenth of a millimetre too wide moves down whole",
         76.9,
         {{Notes(5), Notes(5)}},
         {"|0:0[0,5)", "|0:1[0,5)"}},
        {"a line wider than the page is split at a note",
         31.5,
         {{Notes(5), Notes(2)}},
         {"|0:0[0,4)>", "0:0[4,5) 0:1[0,2)"}},
        {"a long note keeps its dashes and moves down",
         31.5,
         {{{Note{1, 4}, Note{2, 12}, Note{3, 4}}}},
         {"|0:0[0,2)>", "0:0[2,3)"}},
        {"short notes take half the width",
         31.5,
         {{Notes(4, 2), Notes(2, 2), Notes(4, 2)}},
         {"|0:0[0,4) 0:1[0,2)", "|0:2[0,4)"}},
        {"every section starts a row",
         200.0,
         {{Notes(1)}, {Notes(1), Notes(0)}},
         {"|0:0[0,1)", "|1:0[0,1) 1:1[0,0)"}},
        {"a line after a split line starts a row when it does not fit",
         31.5,
         {{Notes(6), Notes(3)}},
         {"|0:0[0,4)>", "0:0[4,6)", "|0:1[0,3)"}},
        {"an endless note is cut to the row",
         31.5,
         {{{Note{5, INT_MAX}}, Notes(1)}},
         {"|0:0[0,1)", "|0:1[0,1)"}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Song song = MakeSong(c.sections);
        const ScoreLayout layout = LayOutScore(MakeScore(song), NarrowPage(c.contentMm));
        ASSERT_EQ(layout.metrics.noteWidth, 70);
        ASSERT_EQ(layout.metrics.barGap, 35);
        ASSERT_EQ(layout.metrics.shortSaving, 35);
        EXPECT_EQ(Describe(layout), c.rows);

        // Drawn, nothing crosses the margins and every digit comes once, in order.
        const Drawn drawn = DrawAll(song, layout);
        std::string digits;
        for (const DrawOp& op : drawn.ops) {
            if (op.kind == DrawOp::Kind::Line ||
                (op.kind == DrawOp::Kind::Text && (IsDigit(op) || op.text == "-"))) {
                EXPECT_GE(op.x1, layout.left);
                EXPECT_LE(std::max(op.x1, op.x2), layout.right);
            }
            if (IsDigit(op)) {
                digits += op.text;
            }
        }
        EXPECT_EQ(digits, DigitsOf(song));
    }
}

TEST(ScoreLayout, DrawsTheScreenRulesForDotsShortNotesDashesAndBars) {
    // Page rows start at the left margin (100) with the opening bar; the
    // first digit is 35 dots after it.
    const Song song = MakeSong({{{Note{17, 4}, Note{-15, 2}, Note{3, 12}}}});
    const ScoreLayout layout = LayOutScore(MakeScore(song), NarrowPage(150.0));
    ASSERT_EQ(layout.rows.size(), 1u);
    const int y = layout.BaseLine(0, 0);
    const ScoreMetrics& m = layout.metrics;
    RecordingSurface surface;
    DrawScorePage(surface, MakeScore(song), layout, 0);
    std::vector<std::string> rows;
    for (const std::string& line : surface.Lines()) {
        rows.push_back(line);
    }
    auto text = [](int x, int top, const char* s) {
        return "text " + std::to_string(x) + " " + std::to_string(top) + " " + s;
    };
    auto line = [](int x1, int y1, int x2, int y2) {
        return "line " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) +
               " " + std::to_string(y2);
    };
    const std::vector<std::string> expected = {
        line(100, y - m.barTop, 100, y - m.barBottom),
        text(135 + m.dotShift, y - m.upperDotRise, "."),
        text(135, y - m.digitRise, "1"),
        text(205 + m.dotShift, y - m.lowerDotRise, "."),
        text(205, y - m.digitRise, "1"),
        line(205, y, 205 + m.shortLineLength, y),
        text(240, y - m.digitRise, "3"),
        text(310, y - m.digitRise, "-"),
        text(380, y - m.digitRise, "-"),
        line(450, y - m.barTop, 450, y - m.barBottom),
    };
    // Title and header come first, the page number last.
    ASSERT_EQ(rows.size(), expected.size() + 3);
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 2, rows.end() - 1), expected);
    EXPECT_EQ(rows.back().substr(rows.back().find(' ', 5) + 1),
              std::to_string(layout.footerTop) + " 第 1 页 / 共 1 页");
}

TEST(ScoreLayout, LongPieceBreaksBetweenRowsAndNumbersEveryPage) {
    std::vector<Section> sections;
    for (int s = 0; s < 16; ++s) {
        Section section;
        for (int l = 0; l < 4; ++l) {
            Line line;
            for (int n = 0; n < 13; ++n) {
                line.push_back(Note{1 + (s + l + n) % 7, n == 12 ? 16 : 4});
            }
            section.push_back(line);
        }
        sections.push_back(section);
    }
    const Song song = MakeSong(sections);

    struct PageCase {
        const char* name;
        PageSetup page;
        ScoreOptions options;
    };
    const PageCase cases[] = {
        {"A4", PageSetup::For(PageSize::A4), {}},
        {"Letter", PageSetup::For(PageSize::Letter), {}},
        {"A5", PageSetup::For(PageSize::A5), {}},
        {"A4 with a lyrics band", PageSetup::For(PageSize::A4), {true}},
    };
    std::size_t a4Pages = 0;
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScoreLayout layout = LayOutScore(MakeScore(song), c.page, c.options);
        const int count = static_cast<int>(layout.pages.size());
        ASSERT_GE(count, 2);
        if (std::string(c.name) == "A4") {
            a4Pages = layout.pages.size();
        } else if (c.page.widthMm < 200 || c.options.lyricsBand) {
            EXPECT_GT(layout.pages.size(), a4Pages);
        }

        const Drawn drawn = DrawAll(song, layout);
        int rowsSeen = 0;
        std::string digits;
        for (int p = 0; p < count; ++p) {
            EXPECT_EQ(layout.pages[static_cast<std::size_t>(p)].firstRow, rowsSeen);
            rowsSeen += layout.pages[static_cast<std::size_t>(p)].rowCount;
            const auto& ops = drawn.pages[static_cast<std::size_t>(p)];
            int footers = 0;
            int titles = 0;
            for (const DrawOp& op : ops) {
                footers += op.text == PageNumberText(p, count);
                titles += op.text == "自动作曲第0首";
                if (IsDigit(op) || op.kind == DrawOp::Kind::Line) {
                    // Rows stay clear of the title block, the foot and the page's edge.
                    EXPECT_GE(op.y1, p == 0 ? layout.firstPageRowsTop : layout.top);
                    EXPECT_LT(std::max(op.y1, op.y2), layout.footerTop);
                }
                if (IsDigit(op)) {
                    digits += op.text;
                }
            }
            EXPECT_EQ(footers, 1) << "page " << p + 1;
            EXPECT_EQ(titles, p == 0 ? 1 : 0) << "page " << p + 1;
        }
        EXPECT_EQ(rowsSeen, static_cast<int>(layout.rows.size()));
        EXPECT_EQ(digits, DigitsOf(song));
    }
    EXPECT_EQ(PageNumberText(0, 2), "第 1 页 / 共 2 页");
}

TEST(ScoreLayout, EmptyPieceIsOneNumberedPage) {
    const Song song = MakeSong({});
    const ScoreLayout layout = LayOutScore(MakeScore(song), PageSetup{});
    ASSERT_EQ(layout.pages.size(), 1u);
    RecordingSurface surface;
    DrawScorePage(surface, MakeScore(song), layout, 0);
    const auto lines = surface.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("自动作曲第0首"), std::string::npos);
    EXPECT_NE(lines[1].find("【1=C  七言绝句  短节奏  90拍/分钟】"), std::string::npos);
    EXPECT_NE(lines[2].find("第 1 页 / 共 1 页"), std::string::npos);
}

TEST(ScoreLayout, PageSizeNames) {
    EXPECT_EQ(ParsePageSize("A4"), PageSize::A4);
    EXPECT_EQ(ParsePageSize("letter"), PageSize::Letter);
    EXPECT_EQ(ParsePageSize("a5"), PageSize::A5);
    EXPECT_EQ(ParsePageSize("A3"), std::nullopt);
    EXPECT_EQ(ParsePageSize(""), std::nullopt);
}

}  // namespace
}  // namespace sonvale
