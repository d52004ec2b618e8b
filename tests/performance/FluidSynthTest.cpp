/*
 * Drives the synthesizer without an audio device: messages are sent to it and the sound is
 * rendered into buffers whose peak is measured. Other tests cover the search order for soundfonts,
 * which reads SONVALE_SOUNDFONT, and the check of a file's first bytes. Only the sound test needs
 * an installed soundfont and is skipped without one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "performance/FluidSynthDevice.h"
#include "performance/MidiMessages.h"

// FluidSynth loads samples on OpenMP threads, and libgomp synchronises them in
// ways ThreadSanitizer cannot see.
extern "C" const char* __tsan_default_suppressions() {
    // ThreadSanitizer looks this hook up by its exact C name and reads one suppression per line.
    return "called_from_lib:libgomp.so.1\n";
}

namespace sonvale {
namespace {

// Largest distance from zero on either side, so a wave that swings only negative counts too; an
// empty buffer gives 0.
float Peak(const std::vector<float>& samples) {
    float peak = 0.0F;
    for (const float sample : samples) {
        peak = std::max(peak, std::fabs(sample));
    }
    return peak;
}

TEST(FluidSynth, MessagesRenderedIntoMemoryGiveSound) {
    const auto soundfont = FindSoundfont("");
    if (!soundfont) {
        GTEST_SKIP() << "no General MIDI soundfont installed (timgm6mb-soundfont)";
    }
    std::string problem;
    auto synth = FluidSynthDevice::Open(*soundfont, FluidSynthDevice::Output::kMemory, problem);
    ASSERT_NE(synth, nullptr) << problem;

    // A quarter of a second for each Render call.
    const int frames = static_cast<int>(FluidSynthDevice::kSampleRate / 4);
    std::vector<float> left(static_cast<std::size_t>(frames));
    std::vector<float> right(left.size());
    synth->Render(left, right);
    EXPECT_LT(Peak(left), 1e-6F);  // nothing played yet

    // The program goes first and on the same channel as the note, so that the note sounds with it.
    synth->Send(MidiEvent{PackProgramChange(1, 107)});
    synth->Send(MidiEvent{PackNoteOn(1, 67, 100)});
    synth->Render(left, right);
    // Adding both sides lets a note panned to one of them pass.
    EXPECT_GT(Peak(left) + Peak(right), 0.01F);
}

TEST(FluidSynth, AFailedOpenSaysWhy) {
    std::string problem;
    EXPECT_EQ(
        FluidSynthDevice::Open("/nonexistent/none.sf2", FluidSynthDevice::Output::kMemory, problem),
        nullptr);
    EXPECT_NE(problem.find("/nonexistent/none.sf2"), std::string::npos) << problem;
}

TEST(FluidSynth, SoundfontSearchStartsWithTheUsersPath) {
    const std::string debianFirst = "/usr/share/sounds/sf2/default-GM.sf2";
    unsetenv("SONVALE_SOUNDFONT");
    EXPECT_EQ(SoundfontCandidates("").front(), debianFirst);
    EXPECT_EQ(SoundfontCandidates("").back(), "/usr/share/sounds/sf2/TimGM6mb.sf2");
    setenv("SONVALE_SOUNDFONT", "/from/env.sf2", 1);
    EXPECT_EQ(SoundfontCandidates("").front(), "/from/env.sf2");
    EXPECT_EQ(SoundfontCandidates("/given.sf2").front(), "/given.sf2");
    // The variable is still set here, so a given path displaces the one from the environment
    // instead of going in front of it.
    EXPECT_EQ(SoundfontCandidates("/given.sf2")[1], debianFirst);
    unsetenv("SONVALE_SOUNDFONT");
    // Unlike ChooseDevice, the search passes over a missing file and goes on to the packaged ones.
    // With none installed both sides are empty and still equal.
    EXPECT_EQ(FindSoundfont("/nonexistent.sf2"), FindSoundfont(""));
}

// Told from the file's head, without loading the synthesizer.
TEST(FluidSynth, SoundfontsAreToldByTheirHead) {
    const std::filesystem::path dir = ::testing::TempDir();
    // The four bytes at offset 8 decide, since a wave file starts with RIFF too. The lengths are
    // spelled out because the strings hold zero bytes, at which a plain literal would be cut off.
    const struct {
        const char* name;
        std::string bytes;
        bool soundfont;
    } cases[] = {
        {"sf2", std::string("RIFF\x10\0\0\0sfbkLIST", 16), true},
        {"dls", std::string("RIFF\x10\0\0\0DLS LIST", 16), true},
        {"wave", std::string("RIFF\x10\0\0\0WAVEfmt ", 16), false},
        {"text", "a soundfont, it says", false},
        {"short", std::string("RIFF\x10\0\0", 7), false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        const std::filesystem::path path = dir / (std::string("head-") + c.name);
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before IsSoundfont reads them.
        std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_EQ(IsSoundfont(path.string()), c.soundfont) << c.name;
        std::filesystem::remove(path);
    }
    EXPECT_FALSE(IsSoundfont(dir.string()));
    EXPECT_FALSE(IsSoundfont("/nonexistent/none.sf2"));
    if (const auto installed = FindSoundfont("")) {
        EXPECT_TRUE(IsSoundfont(*installed));
    }
}

}  // namespace
}  // namespace sonvale
