#include <gtest/gtest.h>

#include <thread>

#include "engine/Random.h"
#include "engine/Song.h"

namespace sonvale {
namespace {

// Runs `body` on a thread whose generator nobody has touched.
template <typename Body>
void OnFreshThread(Body body) {
    std::thread thread(body);
    thread.join();
}

TEST(Random, UnseededThreadStartsFromStateOne) {
    OnFreshThread([] {
        EXPECT_EQ(NextRandom(), 41);
        EXPECT_EQ(NextRandom(), 18467);
        EXPECT_EQ(NextRandom(), 6334);
    });
}

TEST(Random, SeedingRestartsTheSequenceOnlyForThisThread) {
    SeedRandom(12345);
    const std::int32_t first = NextRandom();
    const std::int32_t second = NextRandom();
    OnFreshThread([] { EXPECT_EQ(NextRandom(), 41); });
    SeedRandom(12345);
    EXPECT_EQ(NextRandom(), first);
    EXPECT_EQ(NextRandom(), second);
    // state = 12345 * 214013 + 2531011 (mod 2^32), then bits 16..30.
    EXPECT_EQ(first, static_cast<std::int32_t>(((12345u * 214013u + 2531011u) >> 16) & 32767u));
}

TEST(Random, DrawsStayWithin15Bits) {
    SeedRandom(0xFFFFFFFFu);
    for (int i = 0; i < 10000; ++i) {
        const std::int32_t draw = NextRandom();
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, 32767);
    }
}

TEST(Song, FreshSongHasItsConstructionDefaults) {
    OnFreshThread([] {
        const Song song;
        EXPECT_EQ(song.form, 7);  // 41 % 7 + 1
        EXPECT_EQ(song.sectionCount, 0);
        EXPECT_EQ(song.tempo, 90);
        EXPECT_EQ(song.noteUnit, 4);
        EXPECT_EQ(song.keyOffset, 0);
        EXPECT_EQ(song.mode, 0);
        EXPECT_EQ(song.pieceNumber, 0);
        EXPECT_EQ(song.cursorNote, 0);
        EXPECT_EQ(song.pitch[15][3][12], 0);
    });
}

TEST(Song, DegreeToMidiNote) {
    struct Case {
        std::uint32_t degree;
        std::int32_t key;
        std::int32_t note;
    };
    const Case cases[] = {
        {1, 0, 60}, {2, 0, 62}, {3, 0, 64}, {5, 0, 67}, {6, 0, 69}, {1, 11, 71},
        {6, 5, 74}, {0, 3, 0},  {4, 11, 0}, {7, 2, 0},  {17, 0, 0}, {0xFFF1u, 0, 0},
    };
    Song song;
    for (const Case& c : cases) {
        song.keyOffset = c.key;
        EXPECT_EQ(song.DegreeToMidiNote(c.degree), c.note) << "degree " << c.degree;
    }
}

}  // namespace
}  // namespace sonvale
