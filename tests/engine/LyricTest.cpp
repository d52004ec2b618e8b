/*
 * Checks the note generator of form 7 by composing from many fixed seeds and testing what holds
 * for the results. The pieces come from GenerateLyric alone, without the finishing pass, so the
 * tests see the raw notes. Some tests check ranges and note units, one turns durations into bit
 * masks to compare them with the permitted rhythm words, and others count how often a size turns
 * up or how many draws it takes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "engine/Composer.h"
#include "engine/Random.h"
#include "engine/Song.h"
#include "tests/engine/Fixtures.h"

namespace sonvale {
namespace {

using testing::ForEachSlot;

Song Lyric(std::uint32_t seed, std::int32_t noteUnit = 4) {
    Song song;
    song.noteUnit = noteUnit;
    Random random(seed);
    EXPECT_TRUE(Composer(song, random).GenerateLyric());
    return song;
}

// Durations of slots 1.. of a line, in units, as bits (slot 0 is the closing note).
std::int32_t RhythmBits(const Song& song, int s, int l) {
    std::int32_t bits = 0;
    for (int n = 1; n < song.noteCount[s][l]; ++n) {
        // With a note unit of 4, durations 8, 4, 8, 4 in slots 1 to 4 set bits 1 and 3, giving 10.
        if (song.duration[s][l][n] == 2 * song.noteUnit) {
            bits |= 1 << n;
        }
    }
    return bits;
}

std::int32_t Masked(std::int32_t word, int notes) {
    // Keeps bits 1 to notes - 1: for 5 notes the mask is 30 and 1365 becomes 20, long notes in
    // slots 2 and 4. One note gives 0.
    return word & ((1 << notes) - 2);
}

TEST(Lyric, ShapeAndNotes) {
    for (std::uint32_t seed = 0; seed < 2000; ++seed) {
        const Song song = Lyric(seed * 2654435761u);
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_EQ(song.form, 7);
        ASSERT_EQ(song.variant, 0);
        ASSERT_TRUE(song.sectionCount >= 2 && song.sectionCount <= 4);
        // Generation leaves the cursor past the last section; after GeneratePiece it stands at the
        // start.
        ASSERT_EQ(song.cursorSection, song.sectionCount);
        const std::set<std::int32_t> anchors = {1, 2, 3, 5, 6};
        ASSERT_TRUE(anchors.count(song.anchorDegree));
        for (int s = 0; s < song.sectionCount; ++s) {
            ASSERT_TRUE(song.lineCount[s] >= 1 && song.lineCount[s] <= 4);
            for (int l = 0; l < song.lineCount[s]; ++l) {
                ASSERT_TRUE(song.noteCount[s][l] >= 1 && song.noteCount[s][l] <= 9);
            }
        }
        ForEachSlot(song, [&](int s, int l, int n) {
            const std::int32_t v = song.velocity[s][l][n];
            const bool closingLine = l == song.lineCount[s] - 1;
            // Slot 0 is the last note heard, here the one that ends the section: the anchor
            // degree, held for 16 and louder than the rest.
            if (n == 0 && closingLine) {
                EXPECT_EQ(v, 120);
                EXPECT_EQ(song.pitch[s][l][n], song.anchorDegree);
                EXPECT_EQ(song.duration[s][l][n], 16);
            } else if (n == 0) {
                EXPECT_EQ(v, 80);
            } else {
                EXPECT_TRUE(v >= 60 && v <= 119);
            }
            EXPECT_TRUE(anchors.count(song.pitch[s][l][n])) << song.pitch[s][l][n];
        });
    }
}

TEST(Lyric, RhythmWordsOfEvenAndOddLines) {
    const std::set<std::int32_t> oddWords = [] {
        std::set<std::int32_t> words;
        for (const std::int32_t pattern :
             {11, 5, 13, 9, 27, 23, 7, 19, 21, 31, 1, 3, 15, 17, 25, 29}) {
            // 672 sets bits 5, 7 and 9, and the odd patterns up to 31 vary bits 1 to 4. Pattern 11
            // gives 683, which for 5 notes masks to 10: long notes in slots 1 and 3.
            words.insert(pattern + 672);
        }
        return words;
    }();
    int threeLineTriples = 0;
    for (std::uint32_t seed = 0; seed < 3000; ++seed) {
        const Song song = Lyric(seed);
        for (int s = 0; s < song.sectionCount; ++s) {
            std::set<std::int32_t> oddLineBits;
            int longestOdd = 0;
            for (int l = 0; l < song.lineCount[s]; ++l) {
                const int k = song.noteCount[s][l];
                const std::int32_t bits = RhythmBits(song, s, l);
                if (k % 2 == 0) {
                    const bool plain = bits == Masked(1365, k);
                    const bool triple = bits == Masked(585, k);
                    EXPECT_TRUE(plain || (song.lineCount[s] == 3 && triple)) << "seed " << seed;
                    // Counts a triple word where it can be told from the plain one: at 4 notes
                    // they mask to 8 and 4, at 2 notes both are 0.
                    threeLineTriples += !plain && triple;
                } else {
                    bool known = false;
                    for (const std::int32_t word : oddWords) {
                        known = known || bits == Masked(word, k);
                    }
                    EXPECT_TRUE(known) << "seed " << seed;
                    if (k > longestOdd) {
                        longestOdd = k;
                    }
                    oddLineBits.insert(bits);
                }
            }
            // Odd lines of a section share one word: the shorter ones are prefixes.
            for (const std::int32_t bits : oddLineBits) {
                for (const std::int32_t other : oddLineBits) {
                    // With word 683, lines of 3 and 5 notes give 2 and 10, and 2 & 10 is 2. A
                    // one-note line gives 0, which fits with the others.
                    EXPECT_TRUE((bits & other) == bits || (bits & other) == other);
                }
            }
        }
    }
    EXPECT_GT(threeLineTriples, 0);
}

TEST(Lyric, NoteUnitRepair) {
    for (const std::int32_t unit : {2, 3, 4, 5, 7, 8}) {
        EXPECT_EQ(Lyric(99, unit).noteUnit, unit);
    }
    for (const std::int32_t unit : {0, 1, 9, 16, -8}) {
        std::set<std::int32_t> seen;
        for (std::uint32_t seed = 0; seed < 100; ++seed) {
            seen.insert(Lyric(seed, unit).noteUnit);
        }
        // Equality asks that 2, 4 and 8 each turn up within the 100 seeds and that no other unit
        // does.
        EXPECT_EQ(seen, (std::set<std::int32_t>{2, 4, 8})) << unit;
    }
}

// Observed frequencies stay within five standard deviations of the expected ones.
template <std::size_t N>
void ExpectFrequencies(const std::array<int, N>& counts, const std::array<double, N>& percent,
                       int total, const char* what) {
    for (std::size_t i = 0; i < N; ++i) {
        const double p = percent[i] / 100.0;
        // The standard deviation of a binomial count. For 20000 pieces at 15 percent, 3000 are
        // expected with a deviation of about 50.5, so about 253 either way passes.
        const double sigma = std::sqrt(total * p * (1 - p));
        EXPECT_NEAR(counts[i], total * p, 5 * sigma + 1) << what << " #" << i;
    }
}

TEST(Lyric, SectionLineAndLengthFrequencies) {
    constexpr int kPieces = 20000;
    std::array<int, 3> sections{};
    std::array<int, 4> lines{};
    int totalSections = 0;
    for (std::uint32_t seed = 0; seed < kPieces; ++seed) {
        const Song song = Lyric(seed * 40503u + 7u);
        ++sections[static_cast<std::size_t>(song.sectionCount - 2)];
        for (int s = 0; s < song.sectionCount; ++s) {
            ++lines[static_cast<std::size_t>(song.lineCount[s] - 1)];
            ++totalSections;
        }
    }
    ExpectFrequencies(sections, {15, 40, 45}, kPieces, "sections");
    ExpectFrequencies(lines, {5, 60, 20, 15}, totalSections, "lines");

    constexpr int kDraws = 100000;
    std::array<int, 9> lengths{};
    Song song;
    Random random(4242);
    Composer composer(song, random);
    for (int i = 0; i < kDraws; ++i) {
        const int length = composer.DrawLineLength();
        ASSERT_TRUE(length >= 1 && length <= 9);
        ++lengths[static_cast<std::size_t>(length - 1)];
    }
    ExpectFrequencies(lengths, {5, 5, 10, 10, 25, 15, 20, 5, 5}, kDraws, "lengths");
}

TEST(Lyric, LastLadderStepStillDraws) {
    // Find a seed whose line length is 9, then check that nine draws were used.
    Song song;
    // The loop needs no end condition, as about one seed in twenty gives length 9.
    for (std::uint32_t seed = 0;; ++seed) {
        Random random(seed);
        if (Composer(song, random).DrawLineLength() != 9) {
            continue;
        }
        const std::int32_t after = random.Next();
        Random again(seed);
        for (int i = 0; i < 9; ++i) {
            again.Next();
        }
        // Nine draws used means that the saved number is the tenth of the sequence. If the last
        // step settled on 9 without drawing, it would be the ninth, and the draws that follow a
        // line length would shift.
        EXPECT_EQ(again.Next(), after);
        break;
    }
}

}  // namespace
}  // namespace sonvale
