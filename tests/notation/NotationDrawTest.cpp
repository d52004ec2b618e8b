/*
 * Draws hand-made songs through NotationView onto a RecordingSurface and compares the recorded
 * operations, written as lines of kind, position and text, with exact pixel positions. OnDraw also
 * leaves the size of the drawing in the view's extentX and extentY, and DrawNotationImage takes
 * its frame from them, so a test of a full image draws the screen first. Across a row the cursor
 * starts at 50, a bar line moves it on by 18 and an ordinary note by 36.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "notation/NotationView.h"
#include "notation/RecordingSurface.h"
#include "tests/notation/SongBuilder.h"

namespace sonvale {
namespace {

using test::MakeSong;
using Lines = std::vector<std::string>;

// These two hold for a song as MakeSong leaves it: key offset 0, form 2, unit 4, tempo 90 and
// piece number 0.
const std::string kHeader = "text 500 50 【1=C  七言绝句  短节奏  90拍/分钟】";
const std::string kTitle = "text 100 50 自动作曲第0首";

struct Drawn {
    Lines lines;
    int extentX;
    int extentY;
};

Drawn DrawScreen(const Song& song) {
    NotationView view;
    view.extentX = view.extentY = 999;  // must be reset by the drawing
    RecordingSurface surface;
    view.OnDraw(surface, &song);
    return {surface.Lines(), view.extentX, view.extentY};
}

// The operations of the rows only, past the header and the title.
Lines Rows(const Song& song) {
    // Needs those two lines to be there, as they are for any song drawn here, even an empty one;
    // erasing past the end would be undefined.
    Lines lines = DrawScreen(song).lines;
    lines.erase(lines.begin(), lines.begin() + 2);
    return lines;
}

TEST(NotationDraw, EmptyPieceShowsHeaderAndTitleOnly) {
    const Drawn drawn = DrawScreen(MakeSong({}));
    EXPECT_EQ(drawn.lines, (Lines{kHeader, kTitle}));
    EXPECT_EQ(drawn.extentX, 0);
    EXPECT_EQ(drawn.extentY, 0);
}

TEST(NotationDraw, FontIsSelectedFirstAndRestoredLast) {
    RecordingSurface surface;
    NotationView view;
    const Song song = MakeSong({{{{1, 4}}}});
    view.OnDraw(surface, &song);
    const auto& ops = surface.Ops();
    // front() and back() below need a list that is not empty.
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops.front().kind, DrawOp::Kind::SelectFont);
    EXPECT_EQ(ops.front().text, "Calibri");
    EXPECT_EQ(ops.front().x1, 36);    // cell height
    EXPECT_EQ(ops.front().y1, 1000);  // weight
    EXPECT_EQ(ops.back().kind, DrawOp::Kind::RestoreFont);
}

// Looks at Ops() rather than Lines(), so that a font selected without a song would show up too.
TEST(NotationDraw, NoSongResetsExtentsAndDrawsNothing) {
    NotationView view;
    view.extentX = 5;
    view.extentY = 7;
    RecordingSurface surface;
    view.OnDraw(surface, nullptr);
    EXPECT_TRUE(surface.Ops().empty());
    EXPECT_EQ(view.extentX, 0);
    EXPECT_EQ(view.extentY, 0);
}

TEST(NotationDraw, HeaderPieces) {
    struct Case {
        std::int32_t key, form, unit, tempo;
        const char* header;
    };
    // Each piece is looked up on its own, so one bad value does not take the others with it. The
    // opening bracket belongs to the key's piece and is lost with it, while the closing one comes
    // with the tempo and stays.
    const Case cases[] = {
        {6, 2, 4, 90, "【1=#F  七言绝句  短节奏  90拍/分钟】"},
        {0, 0, 0, 120, "【1=C  随机  随机 120拍/分钟】"},
        {11, 1, 2, 60, "【1=B  五言绝句  超短节奏  60拍/分钟】"},
        {1, 3, 8, 45, "【1=#C  五言律诗  长节奏  45拍/分钟】"},
        {10, 4, 4, 90, "【1=#A  七言律诗  短节奏  90拍/分钟】"},
        {3, 5, 4, 90, "【1=#D  五言古体  短节奏  90拍/分钟】"},
        {8, 6, 4, 90, "【1=#G  七言古体  短节奏  90拍/分钟】"},
        {9, 7, 4, 90, "【1=A  长短句  短节奏  90拍/分钟】"},
        // Out of their tables, key, form and rhythm drop out; the tempo stays.
        {12, 8, 3, 1, "1拍/分钟】"},
        {-1, -1, -4, -7, "-7拍/分钟】"},
        {5, 9, 16, 90, "【1=F  90拍/分钟】"},
    };
    for (const Case& c : cases) {
        Song song = MakeSong({}, c.unit);
        song.keyOffset = c.key;
        song.form = c.form;
        song.tempo = c.tempo;
        EXPECT_EQ(DrawScreen(song).lines.front(), std::string("text 500 50 ") + c.header)
            << "key " << c.key << " form " << c.form << " unit " << c.unit;
    }
}

// The opening bar alone does not count towards the extents, which stay 0 until a section has a
// line.
TEST(NotationDraw, SectionWithoutLinesGetsOnlyItsOpeningBar) {
    Song song = MakeSong({{}});
    const Drawn drawn = DrawScreen(song);
    EXPECT_EQ(drawn.lines, (Lines{kHeader, kTitle, "line 50 140 50 190"}));
    EXPECT_EQ(drawn.extentX, 0);
    EXPECT_EQ(drawn.extentY, 0);
}

// Each line, even without notes, ends in a bar 18 pixels further on: 50, 68, 86. extentX is the
// cursor after the last bar, 86 + 18 = 104, and extentY is the height of the row's digits.
TEST(NotationDraw, LineWithoutNotesGetsItsClosingBar) {
    const Drawn drawn = DrawScreen(MakeSong({{{}, {}}}));
    EXPECT_EQ(drawn.lines, (Lines{kHeader, kTitle, "line 50 140 50 190", "line 68 140 68 190",
                                  "line 86 140 86 190"}));
    EXPECT_EQ(drawn.extentX, 104);
    EXPECT_EQ(drawn.extentY, 150);
}

// A line's notes are stored last first. All durations are equal, so only the pitches set below
// tell the order drawn.
TEST(NotationDraw, ThreeNotesDrawnFromTheHighestSlot) {
    Song song = MakeSong({{{{0, 4}, {0, 4}, {0, 4}}}});
    // Slot 2 sounds first and so stands leftmost.
    song.pitch[0][0][2] = 1;
    song.pitch[0][0][1] = 2;
    song.pitch[0][0][0] = 3;
    const Drawn drawn = DrawScreen(song);
    EXPECT_EQ(drawn.lines, (Lines{kHeader, kTitle, "line 50 140 50 190", "text 68 150 1",
                                  "text 104 150 2", "text 140 150 3", "line 176 140 176 190"}));
    EXPECT_EQ(drawn.extentX, 194);
    EXPECT_EQ(drawn.extentY, 150);
}

// The second line goes on where the first one's bar left the cursor, 104 + 18 = 122, with no
// opening bar of its own.
TEST(NotationDraw, LinesOfASectionShareOneRow) {
    EXPECT_EQ(Rows(MakeSong({{{{1, 4}}, {{2, 4}}}})),
              (Lines{"line 50 140 50 190", "text 68 150 1", "line 104 140 104 190",
                     "text 122 150 2", "line 158 140 158 190"}));
}

TEST(NotationDraw, DurationsSetTheSpacing) {
    struct Case {
        const char* what;
        std::int32_t unit;
        test::Line line;
        Lines rows;
    };
    // In the cases with a positive unit, the dashes number duration / unit rounded down, less one:
    // 12 / 4 gives two, 6 / 4 none. Duration 2 advances 18 pixels instead of 36 and is underlined
    // at y 200, whatever the unit. Unit 0 must not be divided by, and -8 / -4 would come to a dash
    // but draws none.
    const Case cases[] = {
        {"duration 2 takes 18 pixels",
         4,
         {{1, 2}, {2, 4}},
         {"line 50 140 50 190", "text 68 150 1", "line 68 200 76 200", "text 86 150 2",
          "line 122 140 122 190"}},
        {"duration 2 last in its line",
         2,
         {{1, 2}},
         {"line 50 140 50 190", "text 68 150 1", "line 68 200 76 200", "line 86 140 86 190"}},
        {"three units give two dashes",
         4,
         {{1, 12}, {2, 4}},
         {"line 50 140 50 190", "text 68 150 1", "text 104 150 -", "text 140 150 -",
          "text 176 150 2", "line 212 140 212 190"}},
        {"a unit and a half gives no dash",
         4,
         {{1, 6}, {2, 4}},
         {"line 50 140 50 190", "text 68 150 1", "text 104 150 2", "line 140 140 140 190"}},
        {"duration 2 at unit 1 gets a line and a dash",
         1,
         {{1, 2}},
         {"line 50 140 50 190", "text 68 150 1", "line 68 200 76 200", "text 86 150 -",
          "line 122 140 122 190"}},
        {"unit 0 draws no dashes",
         0,
         {{1, 8}, {2, 4}},
         {"line 50 140 50 190", "text 68 150 1", "text 104 150 2", "line 140 140 140 190"}},
        {"a negative unit draws no dashes",
         -4,
         {{1, -8}},
         {"line 50 140 50 190", "text 68 150 1", "line 104 140 104 190"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rows(MakeSong({{c.line}}, c.unit)), c.rows) << c.what;
    }
}

TEST(NotationDraw, PitchesGiveDigitsAndOctaveDots) {
    struct Case {
        int pitch;
        Lines texts;
    };
    // An octave is 16 apart: 17 is 16 + 1, a 1 with a dot above at y 120, and -15 is -16 + 1, a 1
    // with a dot below at y 160. The dot is drawn before its digit. -16 and 31 are the last
    // pitches drawn at either end; -17 and 32 draw nothing.
    const Case cases[] = {
        {5, {"text 68 150 5"}},
        {0, {"text 68 150 0"}},
        {17, {"text 71 120 .", "text 68 150 1"}},
        {-15, {"text 71 160 .", "text 68 150 1"}},
        {-16, {"text 71 160 .", "text 68 150 0"}},
        {31, {"text 71 120 .", "text 68 150 1"}},  // degree 15
        {10, {"text 68 150 1"}},
        {15, {"text 68 150 1"}},
        {32, {}},
        {-17, {}},
        {0x7FFF, {}},
    };
    for (const Case& c : cases) {
        Lines expected{"line 50 140 50 190"};
        expected.insert(expected.end(), c.texts.begin(), c.texts.end());
        // The closing bar stays at 104 even when the pitch draws nothing, so a bad pitch does not
        // shift what follows.
        expected.push_back("line 104 140 104 190");
        EXPECT_EQ(Rows(MakeSong({{{{c.pitch, 4}}}})), expected) << "pitch " << c.pitch;
    }
}

// Pitch 48 leaves its place at 68 empty, but its duration, two units, still gives the dash at 104
// and puts the next note at 140.
TEST(NotationDraw, UndrawnPitchStillTakesItsPlaceAndDashes) {
    EXPECT_EQ(
        Rows(MakeSong({{{{48, 8}, {1, 4}}}})),
        (Lines{"line 50 140 50 190", "text 104 150 -", "text 140 150 1", "line 176 140 176 190"}));
}

TEST(NotationDraw, RowsAre120PixelsApart) {
    const Drawn drawn = DrawScreen(MakeSong({{{{1, 4}}}, {{{2, 4}}}}));
    EXPECT_EQ(drawn.lines,
              (Lines{kHeader, kTitle, "line 50 140 50 190", "text 68 150 1", "line 104 140 104 190",
                     "line 50 260 50 310", "text 68 270 2", "line 104 260 104 310"}));
    EXPECT_EQ(drawn.extentX, 122);
    EXPECT_EQ(drawn.extentY, 270);
}

// extentX keeps the maximum, 194, though a narrower row follows. The third row would stand at y
// 390, but without a line it leaves extentY at the second row's 270.
TEST(NotationDraw, ExtentsComeFromTheWidestRowAndTheLowestRowWithALine) {
    // The wide row first, then a narrow one, then one without lines.
    const Drawn drawn = DrawScreen(MakeSong({{{{1, 4}, {2, 4}, {3, 4}}}, {{{1, 4}}}, {}}));
    EXPECT_EQ(drawn.extentX, 194);
    EXPECT_EQ(drawn.extentY, 270);
}

TEST(NotationDraw, DamagedCountsAndDurationsStayBounded) {
    Song song = MakeSong({{{{1, INT_MAX}, {2, INT_MAX}}}}, 1);
    song.sectionCount = 99;
    // One section keeps its line and the rest have none, so each of those adds only its opening
    // bar.
    song.lineCount[0] = 1;
    for (int s = 1; s < kMaxSections; ++s) {
        song.lineCount[s] = 0;
    }
    const Drawn drawn = DrawScreen(song);
    // Only the sixteen sections there are; dashes stop about a million pixels out.
    EXPECT_EQ(std::count(drawn.lines.begin(), drawn.lines.end(), "line 50 140 50 190"), 1);
    // Row s has its bar at 140 + 120 * s: the sixteenth section is at 1940, and a seventeenth
    // would be at 2060.
    EXPECT_EQ(std::count(drawn.lines.begin(), drawn.lines.end(), "line 50 1940 50 1990"), 1);
    EXPECT_EQ(std::count(drawn.lines.begin(), drawn.lines.end(), "line 50 2060 50 2110"), 0);
    // The limit is on the place in the row, not on each note: 2^20 / 36 is about 29127 dashes, and
    // the second note, starting past the limit, adds next to nothing. A limit for each note would
    // give twice as many lines.
    EXPECT_LT(drawn.lines.size(), 30000u);
    EXPECT_GT(drawn.extentX, 1 << 20);
    EXPECT_LT(drawn.extentX, (1 << 20) + 200);
}

TEST(NotationImageDraw, FramedPageWithKeyAloneAndTheLongTitle) {
    Song song = MakeSong({{{{1, 4}, {2, 4}, {3, 4}}}, {{{1, 2}}}});
    song.keyOffset = 6;
    song.pieceNumber = 3;
    NotationView view;
    RecordingSurface screen;
    view.OnDraw(screen, &song);
    // The frame is worked out from these: 194 + 36 = 230 wide and 270 + 120 = 390 high.
    ASSERT_EQ(view.extentX, 194);
    ASSERT_EQ(view.extentY, 270);

    RecordingSurface page;
    view.DrawNotationImage(page, &song);
    Lines expected{"rect 0 0 230 390", "text 550 50 1=#F  ", "text 50 50 【吟律坊】自动作曲第3首"};
    const Lines screenLines = screen.Lines();
    // The rows must match the screen's exactly; only its header and title, the first two lines,
    // are replaced.
    expected.insert(expected.end(), screenLines.begin() + 2, screenLines.end());
    EXPECT_EQ(page.Lines(), expected);
    EXPECT_EQ(view.extentX, 194);
    EXPECT_EQ(view.extentY, 270);
}

// The header is still drawn, as an empty text. No screen drawing came before, so the extents count
// as 0 and the frame is just the margins, 36 by 120.
TEST(NotationImageDraw, KeyOutsideTheTableLeavesTheHeaderEmpty) {
    Song song = MakeSong({});
    song.keyOffset = 12;
    NotationView view;
    RecordingSurface page;
    view.DrawNotationImage(page, &song);
    EXPECT_EQ(page.Lines(),
              (Lines{"rect 0 0 36 120", "text 550 50 ", "text 50 50 【吟律坊】自动作曲第0首"}));
}

// Unlike OnDraw, which draws nothing without a song, the image still gets its frame, from the
// extents already in the view: 10 + 36 and 20 + 120.
TEST(NotationImageDraw, NoSongLeavesABlankFramedPage) {
    NotationView view;
    view.extentX = 10;
    view.extentY = 20;
    RecordingSurface page;
    view.DrawNotationImage(page, nullptr);
    EXPECT_EQ(page.Lines(), (Lines{"rect 0 0 46 140"}));
}

}  // namespace
}  // namespace sonvale
