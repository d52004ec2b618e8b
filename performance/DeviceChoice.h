#pragma once

#include <memory>
#include <string>

#include "performance/MidiDevice.h"

namespace sonvale {

// Where the sound goes, as the user asked for it. The command line and the
// window both choose through ChooseDevice.
struct DeviceRequest {
    // For the built-in synthesizer; empty: SONVALE_SOUNDFONT, else a Debian package's.
    std::string soundfont;
    std::string port;  // an ALSA sequencer port instead of the synthesizer
    // A device that fails to open plays silently without a word on stderr:
    // whoever chose it reads `openProblem` and says so in its own words.
    bool quietOpenFailure = false;
};

// Device 0 as chosen, for a MidiOutput.
struct ChosenDevice {
    enum class Refusal {
        kNone,
        // The named soundfont (the request's, else SONVALE_SOUNDFONT's) is missing or
        // is no soundfont (`problem` names it): nothing sounds.
        kNotASoundfont,
        kPortFailed,  // the named port cannot be used (`problem` says why): nothing sounds
    };

    MidiDeviceFactory factory;
    // The soundfont that playback loads, so that audio export sounds the same;
    // empty for the default one.
    std::string soundfont;
    Refusal refusal = Refusal::kNone;
    std::string problem;
    // Why the device failed when the output opened it, if it did; the output
    // then plays silently.
    std::shared_ptr<const std::string> openProblem = std::make_shared<std::string>();
};

// Checks a named device at once: a soundfont must be one, a port is opened.
ChosenDevice ChooseDevice(const DeviceRequest& request);

}  // namespace sonvale
