/*
 * Checks how a poem is drawn together with the notes of a song, on the screen, in the image and on
 * printed pages. Piece gives a song and PoemFor a poem of the same shape, one character per note;
 * Draw runs both through a NotationView onto a RecordingSurface and hands back the recorded
 * operations as text lines. The tests look up a digit's position with DigitX and work out from the
 * layout constants where its character, tone mark or underline must be. The highlight and print
 * tests read the recorded DrawOp values instead, since they need colours and font sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/SongPoem.h"
#include "notation/Engraving.h"
#include "notation/NotationLayout.h"
#include "notation/NotationView.h"
#include "notation/RecordingSurface.h"
#include "notation/ScoreLayout.h"
#include "tests/notation/SongBuilder.h"

namespace sonvale {
namespace {

using test::MakeSong;
using Lines = std::vector<std::string>;

// Two sections of one line of three notes; the second note of each is short
// at unit 2, which a piece without a poem draws narrower.
Song Piece() {
    // The tests find notes by their digits, 5 6 1 and then 2 3 5. The 5 stands in both sections,
    // so a lookup needs the row's y as well.
    return MakeSong({{{{5, 4}, {6, 2}, {1, 8}}}, {{{2, 4}, {3, 4}, {5, 4}}}}, 2);
}

// The shape must stay two sections of one line of three characters to match Piece, because a poem
// of another shape is not drawn.
SongPoem PoemFor(std::string title = "题", std::string author = "某") {
    SongPoem poem;
    poem.title = std::move(title);
    poem.author = std::move(author);
    poem.form = 7;
    const char* texts[2][3] = {{"春", "眠", "晓"}, {"花", "落", "多"}};
    for (auto& line : texts) {
        PoemVerse verse;
        for (const char* c : line) {
            verse.chars.push_back({.text = c});
        }
        poem.sections.push_back({{verse}});
    }
    // These settings give the marks tested later: oblique draws ●, twoClass draws ◐ and characters
    // left at their defaults draw ○. The flag turns 眠 red and the rhyme underlines 晓.
    poem.sections[0].lines[0].chars[1].tone = Tone::Oblique;
    poem.sections[0].lines[0].chars[1].flagged = true;
    poem.sections[0].lines[0].chars[2].rhyme = true;
    poem.sections[1].lines[0].chars[0].twoClass = true;
    poem.sections[1].lines[0].chars[0].source = Source::Usage;
    return poem;
}

// For a screen drawing the extents are those of the view; for an image they are the image's width
// and height.
struct Drawn {
    Lines lines;
    int extentX;
    int extentY;
};

// The view is drawn to the screen surface in both cases, and the image follows from the same view.
// Only the operations of the requested drawing are returned.
Drawn Draw(const Song& song, const SongPoem& poem, bool image = false) {
    NotationView view;
    view.SetPoem(poem);
    RecordingSurface screen;
    view.OnDraw(screen, &song);
    if (!image) {
        return {screen.Lines(), view.extentX, view.extentY};
    }
    RecordingSurface page;
    view.DrawNotationImage(page, &song);
    return {page.Lines(), view.ImageWidth(), view.ImageHeight()};
}

// A recorded text reads "text x y content", so the line must end in " y digit", and stoi starts
// after the five characters of "text " and stops at the next space. With y 150 and digit 5, "text
// 100 150 5" gives 100. The result is -1 when no line matches.
int DigitX(const Lines& lines, const std::string& digit, int y, int nth = 0) {
    for (const std::string& line : lines) {
        const std::string tail = " " + std::to_string(y) + " " + digit;
        if (line.starts_with("text ") && line.ends_with(tail) && nth-- == 0) {
            return std::stoi(line.substr(5));
        }
    }
    return -1;
}

TEST(PoemDraw, CharactersStandUnderTheirNotesWithTheirMarks) {
    using namespace layout;
    const Drawn drawn = Draw(Piece(), PoemFor());
    const Lines& ops = drawn.lines;
    EXPECT_EQ(ops[1], "text 100 50 《题》  某");

    const int row0 = kFirstBaseLine;
    // Under a poem a row is taller by the band that holds the characters, so the second base line
    // moves down by that much too.
    const int row1 = kFirstBaseLine + kRowSpacing + kPoemBand;
    struct Case {
        const char* digit;
        int row;
        const char* character;
        const char* mark;
    };
    const Case cases[] = {
        {"5", row0, "春", "○"}, {"6", row0, "眠", "●"}, {"1", row0, "晓", "○"},
        {"2", row1, "花", "◐"}, {"3", row1, "落", "○"}, {"5", row1, "多", "○"},
    };
    for (const Case& c : cases) {
        const int x = DigitX(ops, c.digit, c.row - kDigitRise);
        // A digit that was not found would give -1, and the positions worked out from it would be
        // meaningless.
        ASSERT_GE(x, 0) << c.character;
        const std::string character = "text " + std::to_string(x - kPoemCharShift) + " " +
                                      std::to_string(c.row + kPoemCharTop) + " " + c.character;
        const std::string mark = "text " + std::to_string(x - kToneMarkShift) + " " +
                                 std::to_string(c.row + kToneMarkTop) + " " + c.mark;
        EXPECT_NE(std::find(ops.begin(), ops.end(), character), ops.end()) << character;
        EXPECT_NE(std::find(ops.begin(), ops.end(), mark), ops.end()) << mark;
    }
    // A short note keeps the full width under a poem.
    EXPECT_EQ(DigitX(ops, "1", row0 - kDigitRise) - DigitX(ops, "6", row0 - kDigitRise),
              kNoteWidth);

    // The flagged character alone is red; the rhyme is underlined.
    const auto red = std::find(ops.begin(), ops.end(), "color d00000");
    // The two operations after the colour change are read next: the red character, then the return
    // to black that keeps later texts from turning red.
    ASSERT_NE(red, ops.end());
    EXPECT_TRUE(red[1].ends_with(" 眠"));
    EXPECT_EQ(red[2], "color 000000");
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "color d00000"), 1);
    // The underline starts at the character's left edge and is as long as the poem font's cell is
    // high, the width of one full-width character.
    const int rhymeX = DigitX(ops, "1", row0 - kDigitRise) - kPoemCharShift;
    const std::string underline =
        "line " + std::to_string(rhymeX) + " " + std::to_string(row0 + kRhymeLineTop) + " " +
        std::to_string(rhymeX + kPoemFont.height) + " " + std::to_string(row0 + kRhymeLineTop);
    EXPECT_NE(std::find(ops.begin(), ops.end(), underline), ops.end()) << underline;

    // The extents, and so the image, take in the band of the lowest row.
    EXPECT_EQ(drawn.extentY, row1 - kDigitRise + kPoemBand);
    const Drawn image = Draw(Piece(), PoemFor(), true);
    EXPECT_EQ(image.extentY, row1 - kDigitRise + kPoemBand + kImageMarginY);
    EXPECT_EQ(image.lines[2], "text 50 50 《题》  某");
}

// A title and poet too long for the room before the header are cut, on the
// screen and in the image alike, and never inside a character.
TEST(PoemDraw, ALongTitleEndsBeforeTheHeader) {
    using namespace layout;
    // 256 characters of three UTF-8 bytes each, 768 bytes. A cut at an arbitrary byte could split
    // one, which the check for a whole 长 before the ellipsis would catch.
    std::string title;
    for (int i = 0; i < 256; ++i) {
        title += "长";
    }
    // The title is the second operation on the screen and the third in the image, and starts at x
    // 100 or 50.
    for (const bool image : {false, true}) {
        const Drawn drawn = Draw(Piece(), PoemFor(title, "某"), image);
        const std::string& line = drawn.lines[image ? 2 : 1];
        const std::string start = image ? "text 50 50 " : "text 100 50 ";
        ASSERT_TRUE(line.starts_with(start + "《长长")) << line;
        EXPECT_TRUE(line.ends_with("长…")) << line;
        const int room = image ? kImageHeaderX - kImageTitleX : kHeaderX - kTitleX;
        // The position prefix is stripped so that only the drawn text, ellipsis included, is
        // measured against the room before the header.
        EXPECT_LE(TextWidth(line.substr(start.size()), kNotationFont.height), room) << image;
    }
}

TEST(PoemDraw, WithoutTitleOrFittingPoemTheDrawingIsAsWithout) {
    const Song song = Piece();
    const Drawn plain = Draw(song, SongPoem{});
    // No title nor author: the usual title.
    const Drawn untitled = Draw(song, PoemFor("", ""));
    EXPECT_EQ(untitled.lines[1], plain.lines[1]);
    // A poem of another shape (another piece was opened) is not drawn at all.
    SongPoem other = PoemFor();
    // Two characters now face three notes in the second section. That hides the whole poem, with
    // its title and the first section that would still fit.
    other.sections[1].lines[0].chars.pop_back();
    const Drawn mismatched = Draw(song, other);
    EXPECT_EQ(mismatched.lines, plain.lines);
    EXPECT_EQ(mismatched.extentY, plain.extentY);
    EXPECT_EQ(Draw(song, other, true).lines, Draw(song, SongPoem{}, true).lines);
}

TEST(PoemDraw, TheSoundingNoteAndItsCharacterAreHighlighted) {
    const Song song = Piece();
    struct Case {
        const char* name;
        SongPoem poem;
        Lines lit;  // the texts drawn in the highlight colour: the digit, its dash
    };
    const Case cases[] = {
        {"with a poem", PoemFor(), {"3", "-", "落"}},
        {"without one", SongPoem{}, {"3", "-"}},
    };
    for (const Case& c : cases) {
        NotationView view;
        view.SetPoem(c.poem);
        RecordingSurface before;
        view.OnDraw(before, &song);
        // Sections and lines count from 0. Slot 1 is the middle of three notes, whichever end the
        // slots are counted from.
        view.SetSounding(NotePlace{1, 0, 1});  // the second note heard in section 2
        RecordingSurface lit;
        view.OnDraw(lit, &song);
        Lines texts;
        for (const DrawOp& op : lit.Ops()) {
            if (op.kind == DrawOp::Kind::Text && op.color == layout::kSoundingColor) {
                texts.push_back(op.text);
            }
        }
        EXPECT_EQ(texts, c.lit) << c.name;
        // Only the colours differ; nothing moves.
        ASSERT_EQ(lit.Ops().size(), before.Ops().size()) << c.name;
        for (std::size_t i = 0; i < lit.Ops().size(); ++i) {
            EXPECT_EQ(lit.Ops()[i].text, before.Ops()[i].text) << c.name;
            EXPECT_EQ(lit.Ops()[i].x1, before.Ops()[i].x1) << c.name;
        }
        // Clearing the sounding note has to restore the first drawing exactly, so no highlight may
        // linger in the view.
        view.SetSounding(std::nullopt);
        RecordingSurface after;
        view.OnDraw(after, &song);
        EXPECT_EQ(after.Lines(), before.Lines()) << c.name;
    }
}

TEST(PoemDraw, PrintedPagesCarryThePoemUnderItsNotes) {
    const Song song = Piece();
    const SongPoem poem = PoemFor();
    const Score score = MakeScore(song, &poem);
    const ScoreLayout layout = LayOutScore(score, PageSetup::For(PageSize::A5));
    // One page with both rows is required, since only page 0 is drawn and the row numbers below
    // assume two.
    ASSERT_EQ(layout.pages.size(), 1u);
    ASSERT_EQ(layout.engraving.rows.size(), 2u);
    RecordingSurface surface;
    DrawScorePage(surface, score, layout, 0);
    std::string characters;
    bool titled = false;
    bool credited = false;
    int cell = 0;
    const Engraving& e = layout.engraving;
    for (const DrawOp& op : surface.Ops()) {
        if (op.kind == DrawOp::Kind::SelectFont) {
            // A SelectFont operation carries the cell height in x1. Remembering it tells poem
            // characters from other centred texts, which use the same operation kind.
            cell = op.x1;
        }
        titled = titled || op.text == "题";
        credited = credited || op.text == "某 词";
        if (op.kind != DrawOp::Kind::CentredText || cell != e.metrics.lyricCell) {
            continue;
        }
        characters += op.text;
        EXPECT_EQ(op.color, op.text == "眠" ? 0xD00000u : 0u) << op.text;
        // Under the digits of its row, above the next row.
        const int row = characters.size() <= 9 ? 0 : 1;
        EXPECT_GT(op.y1, layout.RowTop(0, row) + e.digitTop + e.metrics.digitCell);
        // The character's whole cell, not just its top, must fit in the height of its row.
        EXPECT_LT(op.y1 + e.metrics.lyricCell, layout.RowTop(0, row) + e.rowHeight);
    }
    EXPECT_TRUE(titled);
    EXPECT_TRUE(credited);
    EXPECT_EQ(characters, "春眠晓花落多");
}

}  // namespace
}  // namespace sonvale
