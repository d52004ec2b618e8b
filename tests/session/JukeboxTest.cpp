#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "document/Settings.h"
#include "document/SharedSong.h"
#include "engine/PieceTimeline.h"
#include "engine/Random.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"
#include "session/Jukebox.h"

namespace sonvale {
namespace {

class JukeboxTest : public ::testing::Test {
  protected:
    SharedSong song;
    Settings settings;
    SeedSource seeds{[] { return std::int64_t{1700000000}; }};
    Jukebox jukebox{song, settings, seeds};
};

TEST_F(JukeboxTest, WithEveryRandomFlagOffANewPieceKeepsItsSettings) {
    settings.randomKey = 0;
    settings.randomForm = 0;
    settings.randomRhythm = 0;
    settings.randomTempo = 0;
    song.Write([](Song& s) {
        s.keyOffset = 4;
        s.tempo = 100;
        s.noteUnit = 2;
        s.form = 3;
        s.mode = 2;
    });
    Random random;
    const PiecePosition start = jukebox.NextPiece(random);
    const Song result = song.Copy();
    EXPECT_EQ(result.pieceNumber, jukebox.PieceNumber());
    EXPECT_EQ(result.pieceNumber, 1);
    EXPECT_EQ((std::array{result.keyOffset, result.tempo, result.noteUnit, result.form}),
              (std::array{4, 100, 2, 3}));
    EXPECT_EQ(result.sectionCount, 4);
    EXPECT_EQ(result.mode, 1);
    // The performer goes on from the first note of the new piece.
    const PiecePosition first = StartOfPiece(result);
    EXPECT_EQ((std::array{start.section, start.line, start.note}),
              (std::array{first.section, first.line, first.note}));
}

TEST_F(JukeboxTest, RandomFlagsDrawEachValueFromItsRange) {
    Random random;
    for (int piece = 0; piece < 40; ++piece) {
        jukebox.NextPiece(random);
        const Song s = song.Copy();
        SCOPED_TRACE(piece);
        EXPECT_GE(s.keyOffset, 0);
        EXPECT_LT(s.keyOffset, 12);
        EXPECT_TRUE(s.tempo == 60 || s.tempo == 70 || s.tempo == 80) << s.tempo;
        EXPECT_TRUE(s.noteUnit == 4 || s.noteUnit == 8) << s.noteUnit;
        EXPECT_GE(s.form, 1);
        EXPECT_LE(s.form, 7);
        EXPECT_EQ(s.mode, 1);
    }
}

}  // namespace
}  // namespace sonvale
