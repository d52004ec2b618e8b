/*
 * Engraves songs as numbered notation and checks the result by reading it back. The helpers at the
 * top build pieces: generated from fixed seeds, set to an invented poem, or written by hand for
 * rare cases. The first test lays each piece out on several page formats, draws it into a
 * RecordingSurface and examines the recorded operations for overlaps, margins and lyrics, while
 * CheckRhythmAndBars() compares the engraved digits with the score. The second test does the same
 * kind of reading for the view on screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Composer.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "notation/EngravedView.h"
#include "notation/Engraving.h"
#include "notation/NotationLayout.h"
#include "notation/RecordingSurface.h"
#include "notation/ScoreLayout.h"
#include "score/Text.h"
#include "tests/notation/SongBuilder.h"

namespace sonvale {
namespace {

using test::MakeSong;
using test::Note;

// The clock is replaced by a constant, so only the counter tells one source from another and a
// failing piece can be produced again.
SeedSource Seeds(std::int32_t counter = 0) {
    return SeedSource([] { return std::int64_t{1700000000}; }, counter);
}

// A poem of `lines` lines of `length` characters, two lines a section, on a
// regular verse's tones, the even lines rhyming.
SongPoem Poem(int form, int lines, int length, std::string title = "秋兴") {
    static const char* const kChars[] = {"床", "前", "明", "月", "光", "疑", "是", "地",
                                         "上", "霜", "举", "头", "望", "山", "低"};
    static const char* const kTones[] = {"zzppzzp", "ppzzzpp", "ppppzzp", "zzzzzpp"};
    SongPoem poem;
    poem.title = std::move(title);
    poem.author = "李白";
    poem.form = form;
    int next = 0;
    for (int l = 0; l < lines; ++l) {
        // An even index opens a new section, so eight lines make four sections of two.
        if (l % 2 == 0) {
            poem.sections.emplace_back();
        }
        PoemVerse& verse = poem.sections.back().lines.emplace_back();
        for (int i = 0; i < length; ++i, ++next) {
            PoemSyllable c;
            // The counter runs on from line to line and wraps after 15 characters, so neighbouring
            // lines start at different places in the list.
            c.text = kChars[next % 15];
            // The patterns are seven long, and a shorter line uses their tail: with length 5 the
            // index runs from 2 to 6, so "zzppzzp" is read as "ppzzp". A length above 7 would
            // index before the start of the pattern.
            const char tone = kTones[l % 4][7 - length + i];
            c.tone = tone == 'p' ? Tone::Level : Tone::Oblique;
            // Only the last character of the second, fourth and later even lines rhymes. The two
            // patterns those lines use both end in 'p', so a rhyming character has a level tone.
            c.rhyme = l % 2 == 1 && i + 1 == length;
            verse.chars.push_back(c);
        }
    }
    return poem;
}

// The poem stays empty for a piece without words, and the layout test takes that as the sign of
// whether the score should be sung.
struct Piece {
    Song song;
    SongPoem poem;
};

Piece Composed(SongStyle style, std::int32_t form, std::int32_t noteUnit, std::int32_t key) {
    Piece piece;
    piece.song.style = style;
    piece.song.noteUnit = noteUnit;
    SeedSource seeds = Seeds(form);
    EXPECT_TRUE(GeneratePiece(piece.song, form, seeds));
    // The key is written after the piece has been generated, so the value asked for holds whatever
    // generation left there. The form also serves as the seed counter above.
    piece.song.keyOffset = key;
    return piece;
}

// Here the form travels inside the poem, and the seed counter is the same for each call, so two
// pieces differ only through style, poem and note unit.
Piece Set(SongStyle style, SongPoem poem, std::int32_t noteUnit = 4) {
    Piece piece;
    piece.song.style = style;
    piece.song.noteUnit = noteUnit;
    piece.poem = std::move(poem);
    SeedSource seeds = Seeds(3);
    EXPECT_TRUE(GeneratePoemPiece(piece.song, piece.poem, seeds));
    return piece;
}

// In 2/4 in ♭B: a dotted quarter, an eighth, a low quarter, a note tied
// over the bar line and sung on to a passing note (melisma), and a high
// note tied over the next; under a long title.
Piece HandMade() {
    // Lengths are in sixteenths, eight to a bar of 2/4. 6 + 2 fill the first bar; 4 and the first
    // 4 of the next 6 fill the second. The remaining 2, the passing 2 and 4 of the last 12 fill
    // the third, which leaves 8 for the fourth. The 16 added to or taken from a degree moves it by
    // an octave.
    Piece piece;
    // Slots run backwards: the 3, heard fifth, is slot 1.
    piece.song = test::MakeSungSong(
        {{{Note{5, 6}, Note{6, 2}, Note{1 - 16, 4}, Note{2, 6}, Note{3, 2}, Note{5 + 16, 12}}}}, 2,
        0, {1});
    piece.song.keyOffset = 10;
    piece.song.anchorDegree = 5;
    piece.poem.title = "一个很长很长的标题秋日登高望远怀古思乡之作其二并序附记于江南旧居";
    piece.poem.author = "某某";
    piece.poem.form = 1;
    // Five characters serve six notes, because the passing note in slot 1 carries on the character
    // before it.
    piece.poem.sections = {{{PoemVerse{{{.text = "秋"},
                                        {.text = "风", .tone = Tone::Oblique},
                                        {.text = "起"},
                                        {.text = "白"},
                                        {.text = "云", .rhyme = true}}}}}};
    return piece;
}

// A title and an author as long as they may be (256 characters), in
// characters as wide as any.
Piece LongNames() {
    std::string title;
    std::string author;
    // One character is added per pass, so the limit is reached in characters. In UTF-8 each of
    // these takes three bytes, which makes the strings three times as long in bytes.
    for (std::size_t i = 0; i < kMaxNameChars; ++i) {
        title += i % 2 == 0 ? "秋" : "霜";
        author += "某";
    }
    Piece piece = Set(SongStyle::kSinging, Poem(1, 4, 5, title));
    piece.poem.author = author;
    return piece;
}

struct Case {
    const char* name;
    Piece piece;
    EngraveOptions options;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    cases.push_back({"长节奏 七言绝句", Composed(SongStyle::kClassic, 2, 8, 0), {}});
    cases.push_back({"短节奏 长短句 in ♭E", Composed(SongStyle::kClassic, 7, 4, 3), {true, true}});
    cases.push_back({"超短节奏 set to a poem", Set(SongStyle::kClassic, Poem(1, 4, 5), 2), {}});
    cases.push_back(
        {"歌唱 五言绝句 with chords", Set(SongStyle::kSinging, Poem(1, 4, 5)), {true, true}});
    cases.push_back({"歌唱 七言律诗 without tone marks",
                     Set(SongStyle::kSinging, Poem(4, 8, 7)),
                     {false, false}});
    cases.push_back({"歌唱 composed 长短句", Composed(SongStyle::kSinging, 7, 4, 8), {true, true}});
    cases.push_back({"melisma, dotted note, tie over a bar, long title", HandMade(), {}});
    cases.push_back({"the longest title and author", LongNames(), {true, true}});
    // Every other form in both styles, with every mark.
    static const char* const kForms[] = {"五言律诗", "五言古体", "七言古体"};
    // The form runs 3, 5, 6 as i goes from 0 to 2, leaving out 4, which a case above already
    // covers. The note unit doubles along with it: 2, 4, 8.
    for (int i = 0; i < 3; ++i) {
        for (const SongStyle style : {SongStyle::kClassic, SongStyle::kSinging}) {
            cases.push_back(
                {kForms[i], Composed(style, 3 + (i > 0 ? i + 1 : 0), 2 << i, 11), {true, true}});
        }
    }
    return cases;
}

struct PageCase {
    const char* name;
    PageSetup page;
};

// Three sizes, each upright and on its side, make six pages. Both orientations carry the same
// name, so the test adds " landscape" to its trace by comparing width with height.
std::vector<PageCase> Pages() {
    std::vector<PageCase> pages;
    for (const auto& [name, size] :
         {std::pair{"A4", PageSize::A4}, {"Letter", PageSize::Letter}, {"A5", PageSize::A5}}) {
        for (const bool landscape : {false, true}) {
            PageSetup page = PageSetup::For(size, landscape);
            page.dotsPerInch = 300;
            pages.push_back({name, page});
        }
    }
    return pages;
}

struct Box {
    double left, top, right, bottom;
    std::string what;
};

// Any byte from 0x80 up marks the text, so a string with a single non-ASCII character counts, and
// so do signs such as "○". The cast matters because a plain char may be signed and would then
// never reach 0x80.
bool Cjk(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The ink a text or dot may cover: a text as wide as TextWidth says, its
// height the part of its cell that letters, digits and characters fill.
std::vector<Box> Boxes(const std::vector<DrawOp>& ops) {
    std::vector<Box> boxes;
    // Font changes nest, so the cell sizes are kept as a stack whose top belongs to the text being
    // drawn. A text recorded before any font was selected would read from an empty vector.
    std::vector<int> cells;
    for (const DrawOp& op : ops) {
        switch (op.kind) {
            case DrawOp::Kind::SelectFont:
                cells.push_back(op.x1);
                break;
            case DrawOp::Kind::RestoreFont:
                cells.pop_back();
                break;
            case DrawOp::Kind::Text:
            case DrawOp::Kind::CentredText: {
                const int cell = cells.back();
                const double width = TextWidth(op.text, cell);
                // A plain text is placed by its left edge and a centred one by its middle, so the
                // latter is moved back by half its width.
                const double left = op.kind == DrawOp::Kind::Text ? op.x1 : op.x1 - width / 2;
                const bool wide = Cjk(op.text);
                // In a cell of 100 a Chinese text is taken to cover heights 8 to 92 and a plain
                // one 20 to 80. The empty rim is left out so that texts set closely one above the
                // other do not count as overlapping.
                boxes.push_back({left, op.y1 + cell * (wide ? 0.08 : 0.2), left + width,
                                 op.y1 + cell * (wide ? 0.92 : 0.8), op.text});
                break;
            }
            case DrawOp::Kind::Dot:
                // A dot is recorded by its centre, with its diameter in x2.
                boxes.push_back({op.x1 - op.x2 / 2.0, op.y1 - op.x2 / 2.0, op.x1 + op.x2 / 2.0,
                                 op.y1 + op.x2 / 2.0, "dot"});
                break;
            // Lines and other shapes give no box, so they take no part in the overlap check.
            default:
                break;
        }
    }
    return boxes;
}

// Sixteenths a digit stands for, read as a musician reads it.
int Sixteenths(const EngravedNote& note) {
    if (note.underlines == 2) {
        return 1;
    }
    if (note.underlines == 1) {
        return note.dotted ? 3 : 2;
    }
    // Without underlines a digit is a quarter, each dash adds another and a dot adds an eighth:
    // two dashes make 12 and a dotted quarter makes 6.
    return 4 * (1 + note.dashes) + (note.dotted ? 2 : 0);
}

// Walks the engraved rows once to collect the order of the notes, the length read for each and the
// times of the bar lines. It then derives the same three from the score and compares them. Rows
// must hold their notes and marks from left to right, since time is counted up along the way.
void CheckRhythmAndBars(const Score& score, const Engraving& engraving, std::int64_t sixteenth) {
    // Every note's digits add up to its length, in the order heard.
    std::vector<NotePlace> order;
    std::map<std::tuple<int, int, int>, std::int64_t> read;
    std::vector<std::int64_t> barTimes;
    std::int64_t time = 0;
    for (const EngravedRow& row : engraving.rows) {
        std::size_t mark = 0;
        for (const EngravedNote& note : row.notes) {
            // Marks to the left of this note are passed first, so a bar line gets the time at
            // which the note after it begins. Time signatures are skipped because they end no bar.
            for (; mark < row.marks.size() && row.marks[mark].x < note.x; ++mark) {
                if (row.marks[mark].kind != MarkKind::Time) {
                    barTimes.push_back(time);
                }
            }
            const NotePlace& place = note.note.place;
            // A long note may be written as several tied digits. Those in a row with the same
            // place count as one note, while a place that turns up again later is added a second
            // time and makes the comparison with the score fail.
            if (order.empty() || order.back() != place) {
                order.push_back(place);
            }
            const int length = Sixteenths(note);
            read[{place.section, place.line, place.slot}] += length;
            // A beat is four sixteenths. A dotted eighth, 3 long, may start at 1 within the beat
            // because it ends at 4, but at 2 it would end at 5 and fail.
            if (score.metre.beatsPerBar > 0 && length < 4) {
                EXPECT_LE(time % 4 + length, 4) << "a short digit crosses a beat at " << time;
            }
            time += length;
        }
        // The line that closes a row stands after its last note, so the loop over the notes has
        // not reached it.
        for (; mark < row.marks.size(); ++mark) {
            if (row.marks[mark].kind != MarkKind::Time) {
                barTimes.push_back(time);
            }
        }
    }
    std::vector<NotePlace> heard;
    std::vector<std::int64_t> expectedBars;
    std::int64_t at = 0;
    for (const ScoreSection& section : score.sections) {
        for (const ScoreLine& line : section.lines) {
            for (const ScoreNote& note : line.notes) {
                heard.push_back(note.place);
                EXPECT_EQ((read[{note.place.section, note.place.line, note.place.slot}]),
                          note.units / sixteenth)
                    << "note at " << note.time;
                at += note.units / sixteenth;
            }
            if (score.metre.beatsPerBar == 0 && !line.notes.empty()) {
                expectedBars.push_back(at);  // a classic bar is a verse line
            }
        }
    }
    EXPECT_EQ(order, heard);
    if (score.metre.beatsPerBar > 0) {
        const std::int64_t bar = 4 * score.metre.beatsPerBar;
        // With two beats to the bar, no pickup and 32 sixteenths in all, this gives 8, 16 and 24.
        // Time 0 is left out because no bar line stands before the first note, and the closing
        // line at 32 is added after the loop.
        for (std::int64_t t = score.metre.pickupUnits / sixteenth; t < at; t += bar) {
            if (t > 0) {
                expectedBars.push_back(t);
            }
        }
        expectedBars.push_back(at);
    }
    EXPECT_EQ(barTimes, expectedBars);
}

TEST(Engraving, EveryRhythmLaysOutOnEveryPageWithoutOverlapAndWithCharactersUnderTheirNotes) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Score score = MakeScore(c.piece.song, &c.piece.poem);
        ASSERT_EQ(score.sung, !c.piece.poem.empty());
        // A score with a metre already counts in sixteenths. In one without, a single beat is
        // written as a sixteenth, so its units are divided by the units per beat.
        const std::int64_t sixteenth = score.metre.beatsPerBar > 0 ? 1 : score.beat.unitsPerBeat;
        for (const PageCase& p : Pages()) {
            SCOPED_TRACE(std::string(p.name) +
                         (p.page.widthMm > p.page.heightMm ? " landscape" : ""));
            const ScoreLayout layout = LayOutScore(score, p.page, c.options);
            const EngraveMetrics& m = layout.engraving.metrics;
            CheckRhythmAndBars(score, layout.engraving, sixteenth);
            // Gathered over the whole run of pages and compared with the poem at the end, so a
            // character lost, doubled or moved at a page break is noticed.
            std::vector<std::string> lyrics;
            for (int page = 0; page < static_cast<int>(layout.pages.size()); ++page) {
                RecordingSurface surface;
                DrawScorePage(surface, score, layout, page);
                const std::vector<Box> boxes = Boxes(surface.Ops());
                for (std::size_t a = 0; a < boxes.size(); ++a) {
                    const Box& x = boxes[a];
                    EXPECT_GE(x.left, layout.left) << x.what;
                    EXPECT_LE(x.right, layout.right) << x.what;
                    EXPECT_GE(x.top, layout.top) << x.what;
                    EXPECT_LE(x.bottom, layout.bottom) << x.what;
                    for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                        const Box& y = boxes[b];
                        // Boxes that merely touch count as apart, and it is enough to be clear in
                        // one direction.
                        const bool apart = x.right <= y.left || y.right <= x.left ||
                                           x.bottom <= y.top || y.bottom <= x.top;
                        EXPECT_TRUE(apart) << "'" << x.what << "' at " << x.left << "," << x.top
                                           << " and '" << y.what << "' at " << y.left << ","
                                           << y.top << " on page " << page + 1;
                    }
                }
                // Each character centred under a digit of its note.
                std::vector<int> cells;
                std::vector<const DrawOp*> digits;
                for (const DrawOp& op : surface.Ops()) {
                    if (op.kind == DrawOp::Kind::SelectFont) {
                        cells.push_back(op.x1);
                    } else if (op.kind == DrawOp::Kind::RestoreFont) {
                        cells.pop_back();
                    } else if (op.kind == DrawOp::Kind::Text && cells.back() == m.digitCell) {
                        // Digits and characters are told apart by their cell size and by how they
                        // are placed. The digits must be recorded before the characters beneath
                        // them, because the search below sees only those collected so far.
                        digits.push_back(&op);
                    } else if (op.kind == DrawOp::Kind::CentredText &&
                               cells.back() == m.lyricCell) {
                        lyrics.push_back(op.text);
                        // The start value is far beyond any tolerance, so a character with no
                        // digit above it fails the check.
                        int nearest = 1 << 30;
                        for (const DrawOp* digit : digits) {
                            // Only digits above the character and within two digit cells of it are
                            // considered, which keeps out those of rows further up.
                            if (digit->y1 < op.y1 && digit->y1 > op.y1 - 2 * m.digitCell) {
                                nearest = std::min(nearest,
                                                   std::abs(digit->x1 + m.digitWidth / 2 - op.x1));
                            }
                        }
                        EXPECT_LE(nearest, m.digitCell / 20) << op.text;
                    }
                }
                if (!c.options.toneMarks) {
                    for (const DrawOp& op : surface.Ops()) {
                        EXPECT_TRUE(op.text != "○" && op.text != "●" && op.text != "◐");
                    }
                }
            }
            std::vector<std::string> poem;
            for (const auto& section : c.piece.poem.sections) {
                for (const auto& line : section.lines) {
                    for (const auto& ch : line.chars) {
                        poem.push_back(ch.text);
                    }
                }
            }
            EXPECT_EQ(lyrics, poem);
        }
    }
}

// On screen: no page breaks, rows wrapped to the window's width, and the
// note sounding now lit with its character.
TEST(Engraving, ScreenViewWrapsToTheWidthAndLightsTheSoundingNote) {
    const Piece piece = Set(SongStyle::kSinging, Poem(4, 8, 7));
    EngravedView view;
    view.SetPoem(piece.poem);
    RecordingSurface wide;
    view.Draw(wide, &piece.song, 1600);
    const int wideHeight = view.Height();
    EXPECT_EQ(view.Width(), 1600);
    EXPECT_FALSE(view.SoundingAt());

    // Slots run backwards, so the note heard first in a line has the highest slot, one less than
    // the count.
    const NotePlace second{0, 1, piece.song.noteCount[0][1] - 1};  // line 2's first note
    view.SetSounding(second);
    RecordingSurface narrow;
    view.Draw(narrow, &piece.song, 600);
    EXPECT_GT(view.Height(), wideHeight);
    ASSERT_TRUE(view.SoundingAt());
    std::vector<std::string> lit;
    int right = 0;
    for (const DrawOp& op : narrow.Ops()) {
        // Whatever is drawn in the sounding colour is collected, not only texts, so a second lit
        // thing would lengthen the list and fail the comparison below.
        if (op.color == layout::kSoundingColor) {
            lit.push_back(op.text);
        }
        if (op.kind == DrawOp::Kind::Line) {
            right = std::max({right, op.x1, op.x2});
        }
    }
    // The low four bits hold the degree whatever the octave: 5 + 16 gives 5, and 1 - 16, which is
    // -15, gives 1.
    const int degree = piece.song.pitch[0][1][second.slot] & 15;
    EXPECT_EQ(lit, (std::vector<std::string>{std::to_string(degree),
                                             piece.poem.sections[0].lines[1].chars[0].text}));
    EXPECT_LE(right, 600 - EngravedView::kMargin);
    EXPECT_GE(view.SoundingAt()->first, EngravedView::kMargin);
}

}  // namespace
}  // namespace sonvale
