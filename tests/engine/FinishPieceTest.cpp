#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "engine/Composer.h"
#include "engine/Random.h"
#include "engine/Song.h"
#include "tests/engine/Fixtures.h"

namespace sonvale {
namespace {

using testing::ForEachSlot;
using testing::MakePiece;

// The parity of the next draw after seeding with `seed`.
bool EvenFirstDraw(std::uint32_t seed) {
    Random random(seed);
    return random.Next() % 2 == 0;
}

// The finishing pass over `song` with the generator seeded by `seed`.
void Finish(Song& song, std::uint32_t seed) {
    Random random(seed);
    Composer(song, random).FinishPiece();
}

// A seed whose first draw has the wanted parity.
std::uint32_t SeedWithParity(bool even) {
    std::uint32_t seed = 1;
    while (EvenFirstDraw(seed) != even) {
        ++seed;
    }
    return seed;
}

// Chord at the i-th note heard of a line.
std::int32_t ChordAt(const Song& song, int s, int l, int i) {
    return song.chord[s][l][song.noteCount[s][l] - 1 - i];
}

// The closing section that follows a piece's opening section in these fixtures.
const testing::SectionPitches kEnding = {{1, 2, 3, 5, 6}, {6, 5, 3, 2, 5}};

TEST(FinishPiece, ProgressionAfterTheOpeningTonic) {
    struct Case {
        const char* name;
        testing::LinePitches line;  // chord points at the 1st and 3rd notes heard
        std::int32_t second;
    };
    const Case cases[] = {
        {"degree 1 moves to IV", {3, 5, 1, 2}, 4},
        {"degree 4 moves to IV", {3, 5, 4, 2}, 4},
        {"degree 6 moves to IV", {3, 5, 6, 2}, 4},
        {"2 then 2 share a tone with V", {3, 5, 2, 2}, 5},
        {"3 then 6: the next note's transition gives IV", {3, 5, 3, 6}, 4},
        {"5 then 5: common tone, skipping the tonic", {3, 5, 5, 5}, 3},
    };
    for (const Case& c : cases) {
        Song song = MakePiece({{c.line, {1, 2}}, kEnding});
        Finish(song, 1);
        EXPECT_EQ(ChordAt(song, 0, 0, 0), 1) << c.name;
        EXPECT_EQ(ChordAt(song, 0, 0, 2), c.second) << c.name;
        EXPECT_EQ(song.currentChord, 0);
    }
}

TEST(FinishPiece, TransitionChoices) {
    Song song;
    struct Case {
        std::int32_t previous, degree;
        bool evenDraw;
        std::int32_t chord;
    };
    const Case cases[] = {
        {4, 5, true, 5}, {4, 5, false, 5},  // 1, 5: the tonic is skipped, no draw
        {4, 1, true, 0},                    // 1 alone: nothing
        {5, 3, true, 6}, {5, 3, false, 3},  // 1, 3, 6: parity picks third or second
        {3, 1, true, 6}, {3, 1, false, 4},  // 4, 6: parity picks second or first
        {1, 1, true, 4},                    // a single option
        {2, 5, true, 5}, {2, 5, false, 3},  // 1, 3, 5
    };
    for (const Case& c : cases) {
        Random random(SeedWithParity(c.evenDraw));
        EXPECT_EQ(Composer(song, random).ChooseTransitionChord(c.previous, c.degree), c.chord)
            << c.previous << " under " << c.degree;
    }
}

TEST(FinishPiece, CommonToneChordSkipsTheTonic) {
    EXPECT_EQ(Composer::FindCommonToneChord(1, 2), 5);
    EXPECT_EQ(Composer::FindCommonToneChord(1, 5), 3);
    EXPECT_EQ(Composer::FindCommonToneChord(2, 3), 6);
    EXPECT_EQ(Composer::FindCommonToneChord(7, 1), 4);
    EXPECT_EQ(Composer::FindCommonToneChord(2, 9), 4);  // an unknown degree counts as 1
    EXPECT_EQ(Composer::FindCommonToneChord(4, 3), 6);
}

TEST(FinishPiece, PenultimateRule) {
    struct Case {
        int anchor, before;
        bool evenDraw;
        int after;
    };
    const Case cases[] = {
        {1, 1, true, 2}, {1, 1, false, 3}, {2, 2, true, 1}, {2, 2, false, 3}, {2, 6, true, 5},
        {3, 3, true, 1}, {3, 3, false, 2}, {5, 5, true, 6}, {5, 5, false, 6}, {6, 6, true, 5},
        {6, 2, true, 1}, {6, 2, false, 3}, {5, 3, true, 3}, {6, 1, true, 1},  {1, 2, true, 2},
    };
    for (const Case& c : cases) {
        // The piece's only line: the rule runs before any chord draw.
        Song song = MakePiece({{{5, 3, c.before, c.anchor}}}, c.anchor);
        Finish(song, SeedWithParity(c.evenDraw));
        EXPECT_EQ(song.pitch[0][0][1], c.after) << "anchor " << c.anchor << " on " << c.before;
        EXPECT_EQ(song.pitch[0][0][0], c.anchor);
    }
}

TEST(FinishPiece, CadenceEndsOnTheTonic) {
    struct Case {
        const char* name;
        testing::LinePitches last;
        std::vector<std::int32_t> chords;  // by note heard, 0 = none
    };
    // The opening line leaves chord 5: I at its first note, then V over 2, 2.
    const Case cases[] = {
        {"five notes after V", {5, 3, 2, 6, 5}, {3, 0, 0, 1, 0}},
        {"nine notes: approach, tonic, nothing",
         {1, 2, 3, 5, 6, 5, 3, 2, 1},
         {3, 0, 0, 1, 0, 0, 0, 0, 0}},
        {"three notes: the tonic alone", {5, 3, 5}, {1, 0, 0}},
        {"one note", {5}, {1}},
    };
    for (const Case& c : cases) {
        Song song = MakePiece({{{3, 5, 2, 2}, c.last}});
        Finish(song, 3);
        ASSERT_EQ(ChordAt(song, 0, 0, 2), 5) << c.name;
        for (std::size_t i = 0; i < c.chords.size(); ++i) {
            EXPECT_EQ(ChordAt(song, 0, 1, static_cast<int>(i)), c.chords[i])
                << c.name << ", note " << i;
        }
    }
}

TEST(FinishPiece, OneNoteLineLooksAtNoFollowingNote) {
    // After I, degree 2 has no transition; the slot below a one-note line's only
    // note is not a note of the line and must not be consulted (a 1 there would give IV).
    Song song = MakePiece({{{5, 6, 3}, {2}}, kEnding});
    song.pitch[0][0][12] = 1;
    Finish(song, 5);
    EXPECT_EQ(ChordAt(song, 0, 0, 0), 1);
    EXPECT_EQ(ChordAt(song, 0, 1, 0), 5);
}

TEST(FinishPiece, ChordsOnlyAtChordPoints) {
    Song song = MakePiece({{{1, 2, 3, 5, 6, 5, 3, 2, 1, 2, 3, 5, 6}, {1, 2, 3}, {}},
                           {{5, 6, 5, 3, 2, 1, 2, 3}, {5, 3, 2, 1}}});
    song.chord[3][2][1] = 7;  // stale, outside the piece
    Finish(song, 11);
    // Points: 13 notes → slots 12, 7, 3; 3 → 2; 8 → 7, 4, 1; 4 → 3, 1.
    const std::set<std::tuple<int, int, int>> points = {{0, 0, 12}, {0, 0, 7}, {0, 0, 3},
                                                        {0, 1, 2},  {1, 0, 7}, {1, 0, 4},
                                                        {1, 0, 1},  {1, 1, 3}, {1, 1, 1}};
    ForEachSlot(song, [&](int s, int l, int n) {
        const std::int32_t chord = song.chord[s][l][n];
        if (points.count({s, l, n}) == 0) {
            EXPECT_EQ(chord, 0) << s << l << n;
        } else if (s == 1 && l == 1) {
            EXPECT_TRUE(chord >= 1 && chord <= 7);
        } else if (s == 0 && l == 0 && n == 12) {
            EXPECT_EQ(chord, 1);
        } else {
            EXPECT_TRUE(chord >= 2 && chord <= 7) << s << l << n << " " << chord;
        }
    });
    EXPECT_EQ(song.chord[3][2][1], 0);
    EXPECT_EQ(song.currentChord, 0);
}

}  // namespace
}  // namespace sonvale
