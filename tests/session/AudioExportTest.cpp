#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Composer.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"
#include "performance/FluidSynthDevice.h"
#include "session/AudioExport.h"

namespace sonvale {
namespace {

TEST(AudioExport, RenderWavGivesTheRenderAsAWavFileOrTheRendersError) {
    Song song;
    SeedSource seeds([] { return std::int64_t{1700000000}; });
    GeneratePiece(song, 1, seeds);
    std::vector<std::uint8_t> wav;
    std::string error;
    EXPECT_FALSE(RenderWav(song, 107, "/nonexistent/font.sf2", wav, error));
    EXPECT_NE(error.find("/nonexistent/font.sf2"), std::string::npos) << error;
    EXPECT_TRUE(wav.empty());
    if (!FindSoundfont("")) {
        GTEST_SKIP() << "no General MIDI soundfont installed";
    }

    ASSERT_TRUE(RenderWav(song, 107, "", wav, error)) << error;
    RenderedAudio audio;
    ASSERT_TRUE(RenderPieceAudio(song, 107, "", audio, error)) << error;
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(wav.size(), 44 + audio.samples.size() * 2);
}

}  // namespace
}  // namespace sonvale
