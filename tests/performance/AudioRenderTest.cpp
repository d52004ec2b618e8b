/*
 * Renders generated pieces into memory with an installed soundfont and checks them against the
 * notes of the song: exact length, a tail after the last note, audible sound and a quiet end. A
 * second test gives RenderPieceAudio input it has to turn down and looks for the reason in the
 * error text. Where FindSoundfont finds nothing, the checks that need real sound are skipped.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Composer.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"
#include "performance/AudioRender.h"
#include "performance/FluidSynthDevice.h"

namespace sonvale {
namespace {

// A classic unit lasts 3000 / tempo ms, 25 ms at 120; a singing one is a
// sixteenth at ♩ = tempo, 250 ms at 60.
TEST(AudioRender, RenderedPieceHasItsLengthATailAndSound) {
    if (!FindSoundfont("")) {
        GTEST_SKIP() << "no General MIDI soundfont installed";
    }
    struct Case {
        SongStyle style;
        std::int32_t tempo;
        std::int64_t unitMs;
    };
    for (const Case& c : {Case{SongStyle::kClassic, 120, 25}, Case{SongStyle::kSinging, 60, 250}}) {
        SCOPED_TRACE(c.tempo);
        Song song;
        song.tempo = c.tempo;
        song.noteUnit = 4;
        song.style = c.style;
        // The time source is a constant, so the time of the run does not enter the seeds.
        SeedSource seeds([] { return std::int64_t{1700000000}; });
        GeneratePiece(song, 1, seeds);

        RenderedAudio audio;
        std::string error;
        double lastProgress = 0.0;
        ASSERT_TRUE(RenderPieceAudio(song, 107, "", audio, error, [&](double fraction) {
            // Progress may repeat a value but not fall back, and the last call has to report
            // exactly 1.0.
            EXPECT_GE(fraction, lastProgress);
            lastProgress = fraction;
            return true;
        })) << error;
        EXPECT_EQ(lastProgress, 1.0);

        std::int64_t units = 0;
        for (int s = 0; s < song.sectionCount; ++s) {
            for (int l = 0; l < song.lineCount[s]; ++l) {
                for (int n = 0; n < song.noteCount[s][l]; ++n) {
                    units += song.duration[s][l][n];
                }
            }
        }
        // A millisecond is 44.1 frames, written as 441 / 10 to stay in integers: 4 classic units
        // are 100 ms, or 4410 frames.
        EXPECT_EQ(audio.pieceFrames, units * c.unitMs * 441 / 10);
        EXPECT_GT(audio.frames(), audio.pieceFrames);  // the last notes ring on
        EXPECT_LE(audio.frames(), audio.pieceFrames + 5 * kAudioSampleRate);

        // Sound during the piece, fading to silence at the end of the tail.
        double energy = 0.0;
        // There are two samples to a frame, so the mean covers the piece alone and leaves the tail
        // out.
        for (std::int64_t i = 0; i < 2 * audio.pieceFrames; ++i) {
            energy += std::abs(audio.samples[static_cast<std::size_t>(i)]);
        }
        EXPECT_GT(energy / static_cast<double>(2 * audio.pieceFrames), 50.0);
        EXPECT_LT(std::abs(audio.samples.back()), 100);
    }
}

TEST(AudioRender, RefusesWhatItCannotRender) {
    Song song;
    song.sectionCount = 1;
    song.lineCount[0] = 1;
    song.noteCount[0][0] = 13;
    // Each duration fits in 32 bits, but the 13 together make 26000000000 units, which does not.
    for (int n = 0; n < 13; ++n) {
        song.duration[0][0][n] = 2000000000;
        song.velocity[0][0][n] = 90;
        song.pitch[0][0][n] = 5;
    }
    RenderedAudio audio;
    std::string error;
    // The song is too long here as well, yet the error has to name the soundfont.
    EXPECT_FALSE(RenderPieceAudio(song, 0, "/nonexistent/font.sf2", audio, error));
    EXPECT_NE(error.find("/nonexistent/font.sf2"), std::string::npos) << error;
    if (FindSoundfont("")) {
        EXPECT_FALSE(RenderPieceAudio(song, 0, "", audio, error));
        EXPECT_NE(error.find("more than an hour"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace sonvale
