/*
 * Checks what ChooseDevice reports when the soundfont or port asked for cannot be used: a refusal
 * kind, a text or path for the user, and a factory that still yields a device, the silent one.
 * SONVALE_SOUNDFONT belongs to the whole process, so the second test sets or clears it for each
 * case.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "performance/DeviceChoice.h"
#include "performance/MidiRecorder.h"

namespace sonvale {
namespace {

// Runs the factory and drops its problem text. The caller owns the device; in the checks below it
// is a temporary that lives until the cast has been compared.
std::unique_ptr<MidiDevice> Open(const ChosenDevice& chosen) {
    std::string problem;
    return chosen.factory(problem);
}

TEST(DeviceChoice, NamedDevicesThatCannotBeUsedAreRefused) {
    DeviceRequest soundfont;
    soundfont.soundfont = "/nonexistent/none.sf2";
    const ChosenDevice synth = ChooseDevice(soundfont);
    EXPECT_EQ(synth.refusal, ChosenDevice::Refusal::kNotASoundfont);
    EXPECT_EQ(synth.problem, "/nonexistent/none.sf2");
    EXPECT_NE(dynamic_cast<SilentDevice*>(Open(synth).get()), nullptr);  // no other soundfont

    DeviceRequest port;
    port.port = "no such port";
    const ChosenDevice alsa = ChooseDevice(port);
    EXPECT_EQ(alsa.refusal, ChosenDevice::Refusal::kPortFailed);
    EXPECT_FALSE(alsa.problem.empty());
    // The port is already known to have failed before the factory is run.
    EXPECT_EQ(*alsa.openProblem, alsa.problem);
    EXPECT_NE(dynamic_cast<SilentDevice*>(Open(alsa).get()), nullptr);
}

// Whether named by the request or by SONVALE_SOUNDFONT, a soundfont that cannot
// be used is refused by name rather than replaced by a packaged one.
TEST(DeviceChoice, NamedSoundfontsAreNeverReplaced) {
    const struct {
        const char* requested;
        const char* environment;
        const char* named;
    } cases[] = {
        {"/nonexistent/a.sf2", nullptr, "/nonexistent/a.sf2"},
        {"", "/nonexistent/b.sf2", "/nonexistent/b.sf2"},
        {"/nonexistent/a.sf2", "/nonexistent/b.sf2", "/nonexistent/a.sf2"},
        {"", "/dev/null", "/dev/null"},  // exists, but is no soundfont
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        // A case without a value must clear the variable, or it would see one left from outside.
        // When both are given, the request wins over the environment.
        if (c.environment != nullptr) {
            setenv("SONVALE_SOUNDFONT", c.environment, 1);
        } else {
            unsetenv("SONVALE_SOUNDFONT");
        }
        DeviceRequest request;
        request.soundfont = c.requested;
        const ChosenDevice chosen = ChooseDevice(request);
        EXPECT_EQ(chosen.refusal, ChosenDevice::Refusal::kNotASoundfont);
        EXPECT_EQ(chosen.problem, c.named);
        EXPECT_NE(dynamic_cast<SilentDevice*>(Open(chosen).get()), nullptr);
    }
    // Later tests in the same process would otherwise still see /dev/null.
    unsetenv("SONVALE_SOUNDFONT");
}

}  // namespace
}  // namespace sonvale
