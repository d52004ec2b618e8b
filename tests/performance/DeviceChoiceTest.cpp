#include <gtest/gtest.h>

#include <string>

#include "performance/DeviceChoice.h"
#include "performance/MidiRecorder.h"

namespace sonvale {
namespace {

std::unique_ptr<MidiDevice> Open(const ChosenDevice& chosen) {
    std::string problem;
    return chosen.factory(problem);
}

TEST(DeviceChoice, RecorderAndSilence) {
    MidiRecorder recorder;
    DeviceRequest recording;
    recording.recorder = &recorder;
    const ChosenDevice chosen = ChooseDevice(recording);
    Open(chosen)->Send(MidiEvent{0x3C90});
    EXPECT_EQ(recorder.Count(), 1u);

    DeviceRequest silent;
    silent.silent = true;
    silent.soundfont = "/ignored.sf2";
    const ChosenDevice quiet = ChooseDevice(silent);
    EXPECT_NE(dynamic_cast<SilentDevice*>(Open(quiet).get()), nullptr);
    EXPECT_EQ(quiet.refusal, ChosenDevice::Refusal::kNone);
}

TEST(DeviceChoice, NamedDevicesThatCannotBeUsedAreRefused) {
    DeviceRequest soundfont;
    soundfont.soundfont = "/nonexistent/none.sf2";
    const ChosenDevice synth = ChooseDevice(soundfont);
    EXPECT_EQ(synth.refusal, ChosenDevice::Refusal::kNotASoundfont);
    EXPECT_EQ(synth.soundfont, "");  // the default soundfont plays instead

    DeviceRequest port;
    port.port = "no such port";
    const ChosenDevice alsa = ChooseDevice(port);
    EXPECT_EQ(alsa.refusal, ChosenDevice::Refusal::kPortFailed);
    EXPECT_FALSE(alsa.problem.empty());
    EXPECT_EQ(*alsa.openProblem, alsa.problem);
    EXPECT_NE(dynamic_cast<SilentDevice*>(Open(alsa).get()), nullptr);
}

}  // namespace
}  // namespace sonvale
