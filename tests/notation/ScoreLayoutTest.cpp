/*
 * Checks how a score is broken into rows and pages, without any real fonts. Songs become a Score
 * through MakeScore, LayOutScore places it on a PageSetup, and DrawScorePage draws single pages
 * onto a RecordingSurface. Describe turns the engraved rows into short strings that show which
 * notes went where, while DigitsOf reads the same notes straight from the Song. Comparing its
 * string with the digits actually drawn shows that none was lost, repeated or moved by a break.
 */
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

// At 254 dots per inch a millimetre is ten dots; a note takes 6.6 mm.
PageSetup NarrowPage(double contentMm) {
    // The width given is what remains between two margins of 10 mm. NarrowPage(30) is a page 50 mm
    // wide with 300 dots for music, room for four notes of 6.6 mm.
    PageSetup page;
    page.widthMm = contentMm + 20.0;
    page.marginLeftMm = page.marginRightMm = 10.0;
    page.dotsPerInch = 254;
    page.digitCellMm = 8.75;
    return page;
}

// A duration of 4 is a sixteenth at the default unit, and a count of 0 gives an empty line.
Line Notes(int count, std::int32_t duration = 4) {
    return Line(static_cast<std::size_t>(count), Note{1, duration});
}

// A row as "s:l[first,end)" per stretch of a verse line, ">" where the row
// ends inside a bar.
std::vector<std::string> Describe(const Score& score, const ScoreLayout& layout) {
    // Each stretch is built up as its notes come: the first note writes "0:0[0,1)", the next
    // replaces what follows the last comma and makes it "0:0[0,2)". A change of section or line
    // starts a new stretch in the same row.
    std::vector<std::string> rows;
    for (const EngravedRow& row : layout.engraving.rows) {
        std::string text;
        const NotePlace* last = nullptr;
        for (const EngravedNote& note : row.notes) {
            const NotePlace& place = note.note.place;
            // Neighbouring engraved notes with the same place are parts of one note, so they count
            // once.
            if (last != nullptr && *last == place) {
                continue;
            }
            const auto count = score.sections[static_cast<std::size_t>(place.section)]
                                   .lines[static_cast<std::size_t>(place.line)]
                                   .notes.size();
            // Slots run backwards from the end of the line. In a line of six, slot 5 is the first
            // note heard, index 0, and slot 0 is the last, index 5.
            const auto index = count - 1 - static_cast<std::size_t>(place.slot);
            if (last == nullptr || last->section != place.section || last->line != place.line) {
                text += (text.empty() ? "" : " ") + std::to_string(place.section) + ":" +
                        std::to_string(place.line) + "[" + std::to_string(index) + ",";
            }
            text.erase(text.rfind(',') + 1);
            text += std::to_string(index + 1) + ")";
            last = &place;
        }
        // A row that ends at a bar has a mark to the right of its last note; with no mark there,
        // the bar continues on the next row.
        const bool open =
            !row.notes.empty() && (row.marks.empty() || row.marks.back().x < row.notes.back().x);
        rows.push_back(text + (open ? ">" : ""));
    }
    return rows;
}

// Matches single-character texts alone, so longer texts that contain figures, such as a speed or a
// page number, do not count.
bool IsDigit(const DrawOp& op) {
    return op.kind == DrawOp::Kind::Text && op.text.size() == 1 && op.text[0] >= '0' &&
           op.text[0] <= '9';
}

// Every digit of the piece in the order heard.
std::string DigitsOf(const Song& song) {
    std::string digits;
    for (int s = 0; s < song.sectionCount; ++s) {
        for (int l = 0; l < song.lineCount[s]; ++l) {
            // Notes are stored last first, so counting the index down gives the order heard. The
            // low four bits of the pitch hold the digit.
            for (int n = song.noteCount[s][l] - 1; n >= 0; --n) {
                digits += std::to_string(song.pitch[s][l][n] & 0xF).substr(0, 1);
            }
        }
    }
    return digits;
}

std::vector<std::vector<DrawOp>> DrawAll(const Score& score, const ScoreLayout& layout) {
    std::vector<std::vector<DrawOp>> pages;
    for (int p = 0; p < static_cast<int>(layout.pages.size()); ++p) {
        RecordingSurface surface;
        DrawScorePage(surface, score, layout, p);
        pages.push_back(surface.Ops());
    }
    return pages;
}

struct WrapCase {
    const char* name;
    double contentMm;
    Song song;
    std::vector<std::string> rows;
};

TEST(ScoreLayout, WrapsAtVerseLinesAndCutsOnlyALineWiderThanThePage) {
    // With notes of 6.6 mm, two lines of five need 66 mm: they share a row at 80 mm but not at 60.
    // At 36 mm five notes would fit, yet the classic line is cut after four, a full beat of
    // sixteenths. At 52 mm seven would fit, yet the sung line is cut after six, at a bar line.
    const WrapCase cases[] = {
        {"two lines that fit share a row",
         80.0,
         MakeSong({{Notes(5), Notes(5)}}),
         {"0:0[0,5) 0:1[0,5)"}},
        {"a line that does not fit moves down whole",
         60.0,
         MakeSong({{Notes(5), Notes(5)}}),
         {"0:0[0,5)", "0:1[0,5)"}},
        {"every section starts a row",
         200.0,
         MakeSong({{Notes(1)}, {Notes(1), Notes(0)}}),
         {"0:0[0,1)", "1:0[0,1)"}},
        {"a classic line wider than the page is cut between beats of sixteenths",
         36.0,
         MakeSong({{Notes(6), Notes(2)}}),
         {"0:0[0,4)>", "0:0[4,6)", "0:1[0,2)"}},
        {"a singing line wider than the page is cut at a bar line",
         52.0,
         test::MakeSungSong({{Notes(8, 4), Notes(2, 4)}}, 2, 0),
         {"0:0[0,6)", "0:0[6,8) 0:1[0,2)"}},
        {"an endless note is cut to the row",
         30.0,
         MakeSong({{{Note{5, INT_MAX - 15}}, Notes(1)}}),
         {"0:0[0,1)", "0:1[0,1)"}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Score score = MakeScore(c.song);
        const ScoreLayout layout = LayOutScore(score, NarrowPage(c.contentMm));
        EXPECT_EQ(Describe(score, layout), c.rows);

        // Drawn, nothing crosses the margins and every digit comes in order.
        std::string digits;
        for (const auto& ops : DrawAll(score, layout)) {
            for (const DrawOp& op : ops) {
                // Lines may be recorded in either direction, so the smaller and the larger x are
                // tested, not the first and second.
                if (op.kind == DrawOp::Kind::Line) {
                    EXPECT_GE(std::min(op.x1, op.x2), layout.left);
                    EXPECT_LE(std::max(op.x1, op.x2), layout.right);
                }
                if (IsDigit(op)) {
                    EXPECT_GE(op.x1, layout.left);
                    EXPECT_LE(op.x1 + layout.engraving.metrics.digitWidth, layout.right);
                }
                // Digits in the header, such as those of a time signature, lie above the first row
                // and are no notes of the piece.
                if (IsDigit(op) && op.y1 > layout.firstPageRowsTop) {
                    digits += op.text;
                }
            }
        }
        // A long note that is cut to the row must still show its digit exactly once.
        EXPECT_EQ(digits, DigitsOf(c.song));
    }
}

TEST(ScoreLayout, LongPieceBreaksBetweenRowsAndNumbersEveryPage) {
    std::vector<Section> sections;
    for (int s = 0; s < 16; ++s) {
        Section section;
        for (int l = 0; l < 4; ++l) {
            Line line;
            for (int n = 0; n < 13; ++n) {
                // The degrees run through 1 to 7 and shift with each line, so neighbouring lines
                // differ and a swapped or missing row changes the digits read. The long last note
                // brings a line to 12 x 4 + 16 = 64 units.
                line.push_back(Note{1 + (s + l + n) % 7, n == 12 ? 16 : 4});
            }
            section.push_back(line);
        }
        sections.push_back(section);
    }
    const Song song = MakeSong(sections);
    const Score score = MakeScore(song);

    struct PageCase {
        const char* name;
        PageSetup page;
    };
    const PageCase cases[] = {
        {"A4", PageSetup::For(PageSize::A4)},
        {"Letter", PageSetup::For(PageSize::Letter)},
        {"A5", PageSetup::For(PageSize::A5)},
        {"A5 landscape", PageSetup::For(PageSize::A5, true)},
    };
    // Set by the A4 case, which must therefore stay first in the table. The height limit of 250 mm
    // picks out both A5 cases for the comparison; Letter, at 279.4 mm, is left out.
    std::size_t a4Pages = 0;
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScoreLayout layout = LayOutScore(score, c.page);
        const int count = static_cast<int>(layout.pages.size());
        ASSERT_GE(count, 2);
        if (std::string(c.name) == "A4") {
            a4Pages = layout.pages.size();
        } else if (c.page.heightMm < 250) {
            EXPECT_GT(layout.pages.size(), a4Pages);
        }
        const auto drawn = DrawAll(score, layout);
        int rowsSeen = 0;
        std::string digits;
        for (int p = 0; p < count; ++p) {
            // Each page must start with the row after the last one of the page before; with the
            // total checked after the loop, no row is skipped or drawn twice.
            EXPECT_EQ(layout.pages[static_cast<std::size_t>(p)].firstRow, rowsSeen);
            rowsSeen += layout.pages[static_cast<std::size_t>(p)].rowCount;
            int footers = 0;
            int titles = 0;
            for (const DrawOp& op : drawn[static_cast<std::size_t>(p)]) {
                // A comparison adds 1 when true, so these count exact matches of the footer and
                // the title.
                footers += op.text == PageNumberText(p, count);
                titles += op.text == "自动作曲第0首";
                // A line with equal x values is upright, a bar line. Horizontal lines are not held
                // to these limits.
                if (IsDigit(op) || (op.kind == DrawOp::Kind::Line && op.x1 == op.x2)) {
                    // Rows stay clear of the header, the foot and the page's edge.
                    EXPECT_GE(op.y1, p == 0 ? layout.firstPageRowsTop : layout.top);
                    EXPECT_LT(std::max(op.y1, op.y2), layout.footerTop);
                }
                // Only page 0 has a header whose digits must be left out.
                if (IsDigit(op) && (p > 0 || op.y1 > layout.firstPageRowsTop)) {
                    digits += op.text;
                }
            }
            EXPECT_EQ(footers, 1) << "page " << p + 1;
            EXPECT_EQ(titles, p == 0 ? 1 : 0) << "page " << p + 1;
        }
        EXPECT_EQ(rowsSeen, static_cast<int>(layout.engraving.rows.size()));
        EXPECT_EQ(digits, DigitsOf(song));
    }
    EXPECT_EQ(PageNumberText(0, 2), "第 1 页 / 共 2 页");
}

TEST(ScoreLayout, EmptyPieceIsOneNumberedPageWithItsHeader) {
    const Song song = MakeSong({});
    const Score score = MakeScore(song);
    const ScoreLayout layout = LayOutScore(score, PageSetup{});
    // A layout without rows must still have a page, or the header would have nowhere to go.
    ASSERT_EQ(layout.pages.size(), 1u);
    RecordingSurface surface;
    DrawScorePage(surface, score, layout, 0);
    std::vector<std::string> texts;
    for (const DrawOp& op : surface.Ops()) {
        if (op.kind == DrawOp::Kind::Text || op.kind == DrawOp::Kind::CentredText) {
            texts.push_back(op.text);
        }
    }
    // 90 拍/分钟 plays a unit in 33 ms: a sixteenth of 4 units, ♩ = 114.
    EXPECT_EQ(texts, (std::vector<std::string>{"自动作曲第0首", "七言绝句  短节奏", "1=C",
                                               "吟律坊 曲", "♩=114", "第 1 页 / 共 1 页"}));
}

TEST(ScoreLayout, PageSizeNamesAndLandscape) {
    EXPECT_EQ(ParsePageSize("A4"), PageSize::A4);
    EXPECT_EQ(ParsePageSize("letter"), PageSize::Letter);
    EXPECT_EQ(ParsePageSize("a5"), PageSize::A5);
    EXPECT_EQ(ParsePageSize("A3"), std::nullopt);
    EXPECT_EQ(ParsePageSize(""), std::nullopt);
    // Landscape swaps the two sides of the 215.9 x 279.4 mm Letter sheet.
    const PageSetup turned = PageSetup::For(PageSize::Letter, true);
    EXPECT_DOUBLE_EQ(turned.widthMm, 279.4);
    EXPECT_DOUBLE_EQ(turned.heightMm, 215.9);
}

}  // namespace
}  // namespace sonvale
