/*
 * Checks how GeneratePiece picks a form, seeds the generator and leaves the song behind. A fixed
 * clock makes the seed depend on a counter that SeedSource moves on with each seed, so a test can
 * repeat a piece or get a different one. Several tests compose into the same Song again, because
 * older notes can stay in its arrays while the cursors, the chords and the piece number are
 * brought up to date.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/Composer.h"
#include "engine/Random.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"
#include "tests/engine/Fixtures.h"

namespace sonvale {
namespace {

constexpr std::int64_t kClock = 1700000000;

SeedSource FixedSeeds(std::int32_t counter = 0) {
    return SeedSource([] { return kClock; }, counter);
}

TEST(GeneratePiece, FormRequest) {
    struct Case {
        // 0 keeps the stored form, 1 to 7 replaces it, and the other values tried, such as 8 or
        // -1, have a form drawn.
        std::int32_t request;
        std::int32_t storedForm;
        std::int32_t expectedForm;
    };
    // Seeded with 1700000017, the first draw is 7584: 7584 % 7 + 1 = 1.
    const Case cases[] = {
        {0, 3, 3},  {0, 6, 6},          {5, 1, 5},
        {7, 2, 7},  {1, 7, 1},          {8, 3, 1},
        {-1, 3, 1}, {2147483647, 3, 1}, {-2147483647 - 1, 3, 1},
    };
    for (const Case& c : cases) {
        Song song;
        song.form = c.storedForm;
        SeedSource seeds = FixedSeeds(17);
        ASSERT_TRUE(GeneratePiece(song, c.request, seeds));
        EXPECT_EQ(song.form, c.expectedForm) << "request " << c.request;
    }
}

TEST(GeneratePiece, AGivenFormMakesNoDrawForIt) {
    // Request 7 and request 0 with form 7 stored compose the same piece.
    Song requested;
    Song stored;
    stored.form = 7;
    SeedSource a = FixedSeeds();
    SeedSource b = FixedSeeds();
    GeneratePiece(requested, 7, a);
    GeneratePiece(stored, 0, b);
    // An extra draw for the form would shift the later ones and so change the notes.
    EXPECT_EQ(std::memcmp(requested.pitch, stored.pitch, sizeof stored.pitch), 0);
    EXPECT_EQ(std::memcmp(requested.chord, stored.chord, sizeof stored.chord), 0);
}

TEST(GeneratePiece, SeedCounterWrapsAfter10000) {
    SeedSource seeds([] { return std::int64_t{100}; }, 9999);
    // The counter goes 9999, 10000, 0, so the seeds are 10099, 10100 and then the bare clock, 100.
    EXPECT_EQ(seeds.NextSeed(), 100u + 9999u);
    EXPECT_EQ(seeds.NextSeed(), 100u + 10000u);
    EXPECT_EQ(seeds.counter(), 0);
    EXPECT_EQ(seeds.NextSeed(), 100u);
    // The seed is the low 32 bits of clock + counter.
    SeedSource big([] { return std::int64_t{0x1'0000'0005}; }, 3);
    // 0x100000005 + 3 is 0x100000008; cutting off the high bits leaves 8.
    EXPECT_EQ(big.NextSeed(), 8u);
}

TEST(GeneratePiece, SameSecondGivesDifferentPiecesAndReseedingReproduces) {
    SeedSource seeds = FixedSeeds();
    Song first;
    first.form = 4;
    Song second = first;
    GeneratePiece(first, 0, seeds);
    GeneratePiece(second, 0, seeds);
    EXPECT_NE(std::memcmp(first.pitch, second.pitch, sizeof first.pitch), 0);

    // By hand: seed, generator, finishing pass.
    Song again;
    again.form = 4;
    // The first piece was composed with counter 0, so its seed was the clock itself. One generator
    // serves both steps, since the finishing pass goes on from where the notes stopped drawing.
    Random random(static_cast<std::uint32_t>(kClock));
    Composer composer(again, random);
    composer.GenerateRegulated7();
    composer.FinishPiece();
    EXPECT_EQ(std::memcmp(first.pitch, again.pitch, sizeof first.pitch), 0);
    EXPECT_EQ(std::memcmp(first.chord, again.chord, sizeof first.chord), 0);
}

TEST(GeneratePiece, CursorsPieceNumberAndChordsAfterwards) {
    SeedSource seeds = FixedSeeds();
    Song song;
    for (int i = 1; i <= 400; ++i) {
        // A value other than 0 shows that the call resets the chord and doesn't merely leave it.
        song.currentChord = 3;
        GeneratePiece(song, -1, seeds);
        ASSERT_EQ(song.pieceNumber, i);
        ASSERT_EQ(song.cursorSection, 0);
        ASSERT_EQ(song.cursorLine, 0);
        ASSERT_EQ(song.cursorNote, song.noteCount[0][0] - 1);
        ASSERT_EQ(song.currentChord, 0);
        ASSERT_GE(song.sectionCount, 2);
        ASSERT_LE(song.sectionCount, 4);
        // Nothing outside the piece carries a chord.
        int marks = 0;
        // Runs over the full arrays, because a shorter piece leaves slots of a longer one behind.
        for (int s = 0; s < kMaxSections; ++s) {
            for (int l = 0; l < kMaxLines; ++l) {
                for (int n = 0; n < kMaxNotes; ++n) {
                    const bool inUse =
                        s < song.sectionCount && l < song.lineCount[s] && n < song.noteCount[s][l];
                    if (song.chord[s][l][n] != 0) {
                        ASSERT_TRUE(inUse) << s << " " << l << " " << n;
                        ++marks;
                    }
                }
            }
        }
        ASSERT_GT(marks, 0);
    }
}

TEST(GeneratePiece, UnknownFormKeepsTheNotesButStillCounts) {
    SeedSource seeds = FixedSeeds();
    Song song;
    song.form = 1;
    GeneratePiece(song, 0, seeds);
    const Song before = song;
    song.form = 9;
    GeneratePiece(song, 0, seeds);
    EXPECT_EQ(song.form, 9);
    EXPECT_EQ(song.pieceNumber, before.pieceNumber + 1);
    EXPECT_EQ(song.sectionCount, before.sectionCount);
    // Durations are compared because the finishing pass can change pitches and chords.
    EXPECT_EQ(std::memcmp(song.duration, before.duration, sizeof song.duration), 0);
    EXPECT_EQ(song.cursorNote, song.noteCount[0][0] - 1);
}

TEST(GeneratePiece, ShorterPieceLeavesOlderSectionsBehind) {
    SeedSource seeds = FixedSeeds();
    Song song;
    song.form = 3;
    GeneratePiece(song, 0, seeds);
    const std::int32_t oldVelocity = song.velocity[3][1][2];
    // Form 3 filled a fourth section and form 1 uses two. The old line count and velocity stay
    // while the chord is cleared, so a reader must stop at sectionCount.
    GeneratePiece(song, 1, seeds);
    EXPECT_EQ(song.sectionCount, 2);
    EXPECT_EQ(song.lineCount[3], 2);
    EXPECT_EQ(song.velocity[3][1][2], oldVelocity);
    EXPECT_EQ(song.chord[3][1][4], 0);
}

}  // namespace
}  // namespace sonvale
