#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "document/Settings.h"
#include "document/SharedSong.h"
#include "engine/PieceTimeline.h"
#include "engine/Random.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"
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

// Pieces from patterns take the settings' style; a poem's melodies keep the
// style it was set in, a singing one at ♩ = 63 while the tempo is random; a
// classic piece after a singing one takes back the rhythm combo's unit.
TEST_F(JukeboxTest, TheStyleOfTheNextPiece) {
    SongPoem poem;
    poem.form = 1;
    poem.sections.resize(2);
    for (auto& section : poem.sections) {
        section.lines.resize(2);
        for (auto& line : section.lines) {
            line.chars.resize(5, PoemSyllable{.text = "字", .tone = Tone::Oblique});
        }
    }
    struct Case {
        const char* name;
        SongStyle before;
        std::int32_t settingsStyle;
        bool withPoem;
        std::int32_t randomTempo;
        SongStyle after;
        std::int32_t tempo;     // 0: one of 60, 70, 80
        std::int32_t noteUnit;  // 0: any
    };
    const Case cases[] = {
        {"patterns in the settings' style", SongStyle::kClassic, 1, false, 0, SongStyle::kSinging,
         100, 4},
        {"a classic piece after a singing one", SongStyle::kSinging, 0, false, 0,
         SongStyle::kClassic, 100, 8},
        {"a singing poem at its own pace", SongStyle::kSinging, 0, true, 1, SongStyle::kSinging, 63,
         4},
        {"a singing poem at the tempo picked", SongStyle::kSinging, 0, true, 0, SongStyle::kSinging,
         100, 4},
        {"a classic poem at a drawn tempo", SongStyle::kClassic, 1, true, 1, SongStyle::kClassic, 0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.style = c.settingsStyle;
        settings.randomTempo = c.randomTempo;
        settings.randomRhythm = 0;
        settings.noteUnit = 8;
        song.WritePiece([&](Song& s, SongPoem& p) {
            s.style = c.before;
            s.tempo = 100;
            s.noteUnit = c.before == SongStyle::kSinging ? 4 : 8;
            p = c.withPoem ? poem : SongPoem{};
        });
        Random random;
        jukebox.NextPiece(random);
        const Song s = song.Copy();
        EXPECT_EQ(s.style, c.after);
        if (c.tempo != 0) {
            EXPECT_EQ(s.tempo, c.tempo);
        } else {
            EXPECT_TRUE(s.tempo == 60 || s.tempo == 70 || s.tempo == 80) << s.tempo;
        }
        if (c.noteUnit != 0) {
            EXPECT_EQ(s.noteUnit, c.noteUnit);
        }
        EXPECT_EQ(s.beatsPerBar != 0, c.after == SongStyle::kSinging);
    }
}

}  // namespace
}  // namespace sonvale
