/*
 * Pins the random generator to exact draws and checks what a fresh Song holds before anything is
 * composed. NextRandom and SeedRandom work on a state that belongs to the calling thread, while a
 * Random object carries its own. Tests that count on an untouched state run in OnFreshThread,
 * since other tests in the same process may already have seeded or drawn on the main thread.
 */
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
    // Drawing on another thread between the two seedings shows that seeding here does not reach
    // that thread's state.
    OnFreshThread([] { EXPECT_EQ(NextRandom(), 41); });
    SeedRandom(12345);
    EXPECT_EQ(NextRandom(), first);
    EXPECT_EQ(NextRandom(), second);
    EXPECT_EQ(first, 7584);
}

TEST(Random, AStateOfItsOwnDrawsTheSameSequence) {
    struct Case {
        std::uint32_t seed;
        std::int32_t draws[3];
    };
    const Case cases[] = {
        {1, {41, 18467, 6334}},
        {12345, {7584, 19164, 25795}},
        {0, {38, 7719, 21238}},
        {0xFFFFFFFFu, {35, 29739, 3374}},
    };
    for (const Case& c : cases) {
        Random random(c.seed);
        for (const std::int32_t draw : c.draws) {
            EXPECT_EQ(random.Next(), draw) << "seed " << c.seed;
        }
    }
    // Reseeding restarts the sequence; the thread's generator is not touched.
    Random random;
    random.Next();
    random.Seed(12345);
    EXPECT_EQ(random.Next(), 7584);
    OnFreshThread([] {
        // If the object shared the thread's state, its seed and draw would shift the 41 expected
        // below.
        Random other(99);
        other.Next();
        EXPECT_EQ(NextRandom(), 41);
    });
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
        // Construction draws the form from the thread's generator, so only an untouched thread
        // gives a fixed value.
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
    // With key 5, degree 6 is 60 + 9 + 5 = 74. Degrees 0, 4 and 7 give 0 even with a key offset,
    // and so do octave marks in this classic song, such as 0xFFF1, which is 1 - 16 in 16 bits.
    const Case cases[] = {
        {1, 0, 60}, {2, 0, 62}, {3, 0, 64}, {5, 0, 67}, {6, 0, 69}, {1, 11, 71},
        {6, 5, 74}, {0, 3, 0},  {4, 11, 0}, {7, 2, 0},  {17, 0, 0}, {0xFFF1u, 0, 0},
    };
    Song song;
    for (const Case& c : cases) {
        song.keyOffset = c.key;
        EXPECT_EQ(DegreeToMidiNote(song, c.degree), c.note) << "degree " << c.degree;
    }
}

}  // namespace
}  // namespace sonvale
