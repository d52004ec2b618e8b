/*
 * Generates the six regular forms over many seeds and checks the properties a piece must have, not
 * one fixed melody. kShapes pairs a form with its Composer method and expected shape, and Generate
 * turns a shape, a seed and a note unit into a finished Song for the tests to inspect. Slots run
 * backwards in time, so slot 0 is a line's last note, and slot 0 of a section's second line is its
 * closing note.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/Composer.h"
#include "engine/Random.h"
#include "engine/Song.h"
#include "tests/engine/Fixtures.h"

namespace sonvale {
namespace {

using testing::ForEachSlot;

struct FormShape {
    std::int32_t form;
    bool (Composer::*generate)();
    int sections;
    int notes;
    // Degrees the closing note may take; the old-style forms also allow the low register, 1 to 3.
    std::set<std::int32_t> anchors;
};

const FormShape kShapes[] = {
    {1, &Composer::GenerateQuatrain5, 2, 5, {5, 6}},
    {2, &Composer::GenerateQuatrain7, 2, 7, {5, 6}},
    {3, &Composer::GenerateRegulated5, 4, 5, {5, 6}},
    {4, &Composer::GenerateRegulated7, 4, 7, {5, 6}},
    {5, &Composer::GenerateOldStyle5, 2, 5, {1, 2, 3, 5, 6}},
    {6, &Composer::GenerateOldStyle7, 2, 7, {1, 2, 3, 5, 6}},
};

Song Generate(const FormShape& shape, std::uint32_t seed, std::int32_t noteUnit = 4) {
    Song song;
    // Set before composing, because the generator scales durations by it and replaces it when it
    // is out of range.
    song.noteUnit = noteUnit;
    Random random(seed);
    Composer composer(song, random);
    EXPECT_TRUE((composer.*shape.generate)());
    return song;
}

// True when a degree fits the tone digit: level 5 or 6, oblique 1..3, free any.
bool FitsDigit(std::uint16_t degree, std::int32_t digit) {
    switch (digit) {
        case 1:
            return degree == 5 || degree == 6;
        case 2:
            return degree >= 1 && degree <= 3;
        default:
            return degree != 4 && degree >= 1 && degree <= 6;
    }
}

bool LineFitsWord(const Song& song, int s, int l, std::int32_t word) {
    // Base-3 digits come off the low end, so the first belongs to slot 0, the line's last note.
    // 18698 gives 2, 1, 1, 2, 2 for slots 0 to 4, which reads 22112 in time order.
    for (int n = 0; n < song.noteCount[s][l]; ++n, word /= 3) {
        // The closing note holds the anchor degree, which need not fit the line's digit.
        const bool closing = l == 1 && n == 0;
        if (!closing && !FitsDigit(song.pitch[s][l][n], word % 3)) {
            return false;
        }
    }
    return true;
}

TEST(RegularForms, ShapeVelocitiesAndClosingNotes) {
    for (const FormShape& shape : kShapes) {
        for (std::uint32_t seed = 0; seed < 300; ++seed) {
            const Song song = Generate(shape, seed * 7919u);
            SCOPED_TRACE("form " + std::to_string(shape.form) + " seed " + std::to_string(seed));
            ASSERT_EQ(song.form, shape.form);
            ASSERT_EQ(song.sectionCount, shape.sections);
            ASSERT_TRUE(shape.anchors.count(song.anchorDegree));
            ASSERT_GE(song.variant, 1);
            ASSERT_LE(song.variant, 4);
            // The loops count in the cursors.
            EXPECT_EQ(song.cursorSection, shape.sections);
            EXPECT_EQ(song.cursorLine, 2);
            EXPECT_EQ(song.cursorNote, shape.notes);
            for (int s = 0; s < shape.sections; ++s) {
                ASSERT_EQ(song.lineCount[s], 2);
                ASSERT_EQ(song.noteCount[s][0], shape.notes);
                ASSERT_EQ(song.noteCount[s][1], shape.notes);
            }
            ForEachSlot(song, [&](int s, int l, int n) {
                const std::int32_t v = song.velocity[s][l][n];
                const std::uint16_t p = song.pitch[s][l][n];
                // The closing note of a section; its 16 is four times the default note unit of 4.
                if (l == 1 && n == 0) {
                    EXPECT_EQ(v, 120);
                    EXPECT_EQ(p, song.anchorDegree);
                    EXPECT_EQ(song.duration[s][l][n], 16);
                } else if (n == 0) {
                    EXPECT_EQ(v, 80);
                } else {
                    EXPECT_TRUE(v >= 60 && v <= 119) << v;
                }
                EXPECT_TRUE(p == 1 || p == 2 || p == 3 || p == 5 || p == 6) << p;
            });
        }
    }
}

TEST(RegularForms, RhythmIsSharedByTheSectionAndScaledByTheUnit) {
    for (const std::int32_t unit : {2, 3, 4, 5, 8}) {
        for (const FormShape& shape : kShapes) {
            for (std::uint32_t seed = 0; seed < 50; ++seed) {
                const Song song = Generate(shape, seed, unit);
                ASSERT_EQ(song.noteUnit, unit);
                for (int s = 0; s < song.sectionCount; ++s) {
                    EXPECT_EQ(song.duration[s][0][0], 2 * unit);  // the pattern's low bit
                    // Only slot 0 differs between the two lines: the closing note lasts twice as
                    // long as the first line's last note.
                    EXPECT_EQ(song.duration[s][1][0], 4 * unit);
                    for (int n = 1; n < shape.notes; ++n) {
                        EXPECT_EQ(song.duration[s][0][n], song.duration[s][1][n]);
                        const std::int32_t d = song.duration[s][0][n];
                        EXPECT_TRUE(d == unit || d == 2 * unit) << d;
                    }
                    if (shape.notes == 7) {
                        // Slots 6 and 5 are the first two notes in time, so a seven-note line
                        // opens short, then long.
                        EXPECT_EQ(song.duration[s][0][5], 2 * unit);
                        EXPECT_EQ(song.duration[s][0][6], unit);
                    }
                }
            }
        }
    }
}

TEST(RegularForms, OutOfRangeNoteUnitIsRepairedWithOneDraw) {
    for (const std::int32_t unit : {0, 1, 9, -4, 1000}) {
        std::set<std::int32_t> seen;
        for (std::uint32_t seed = 0; seed < 200; ++seed) {
            const Song repaired = Generate(kShapes[0], seed, unit);
            // Collecting the units shows both that a repair yields nothing but 2, 4 or 8 and that
            // 200 seeds reach each of them.
            seen.insert(repaired.noteUnit);
            // Anchor and row are drawn before the repair; with the unit it drew, an
            // in-range start gives the same anchor and row.
            const Song plain = Generate(kShapes[0], seed, repaired.noteUnit);
            // The comparison stops at these two, because the repair's extra draw shifts what is
            // drawn after it.
            EXPECT_EQ(repaired.anchorDegree, plain.anchorDegree);
            EXPECT_EQ(repaired.variant, plain.variant);
        }
        EXPECT_EQ(seen, (std::set<std::int32_t>{2, 4, 8})) << unit;
    }
}

TEST(RegularForms, QuatrainLinesFollowTheirArrangement) {
    // Line types of the four verse lines per arrangement row, and the words of types 1..4.
    const int arrangements[4][4] = {{1, 2, 3, 4}, {2, 4, 1, 2}, {3, 4, 1, 2}, {4, 2, 3, 4}};
    // Indexed by line type, so entry 0 is only a filler. Read in time order, the low five base-3
    // digits are 22112, 11221, 11122 and 22211.
    const std::int32_t words[5] = {0, 18698, 10825, 10817, 18706};
    std::set<int> variants;
    for (std::uint32_t seed = 0; seed < 400; ++seed) {
        const Song song = Generate(kShapes[0], seed);
        variants.insert(song.variant);
        for (int k = 0; k < 4; ++k) {
            const int type = arrangements[song.variant - 1][k];
            EXPECT_TRUE(LineFitsWord(song, k / 2, k % 2, words[type]))
                << "seed " << seed << " line " << k;
        }
    }
    EXPECT_EQ(variants.size(), 4u);
}

TEST(RegularForms, OldStyleFirstLineEndsInTheOtherRegister) {
    for (const FormShape& shape : {kShapes[4], kShapes[5]}) {
        for (std::uint32_t seed = 0; seed < 300; ++seed) {
            const Song song = Generate(shape, seed);
            // Anchors here are 1, 2, 3, 5 or 6, so above 4 means the high register. The first line
            // must then end on 1 to 3, and with a low anchor on 5 or 6.
            const bool highAnchor = song.anchorDegree > 4;
            for (int s = 0; s < 2; ++s) {
                // Slot 0 of line 0 is never overwritten: its degree shows the column.
                EXPECT_TRUE(FitsDigit(song.pitch[s][0][0], highAnchor ? 2 : 1))
                    << "seed " << seed << " anchor " << song.anchorDegree;
            }
        }
    }
}

}  // namespace
}  // namespace sonvale
