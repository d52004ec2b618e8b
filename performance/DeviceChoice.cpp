/*
 * Turns a request into a factory for the output device, trying a named port first and a soundfont
 * otherwise. A port is opened here at once and shared by later opens, whereas the synthesizer
 * opens only when the factory runs, so its failure comes back through a string that the factory
 * and the result share. A refused choice still gets a factory, one that makes a silent device.
 */
#include "performance/DeviceChoice.h"

#include <cstdlib>
#include <utility>

#include "performance/AlsaSeqDevice.h"
#include "performance/FluidSynthDevice.h"

namespace sonvale {
namespace {

// Hands out one opened device to every open of the output.
class SharedDevice final : public MidiDevice {
  public:
    explicit SharedDevice(std::shared_ptr<MidiDevice> device) : device_(std::move(device)) {}
    void Send(const MidiEvent& event) override { device_->Send(event); }

  private:
    std::shared_ptr<MidiDevice> device_;
};

// Keeps the reason of a failed open for whoever chose the device.
MidiDeviceFactory NotingFailures(MidiDeviceFactory factory, std::shared_ptr<std::string> sink,
                                 bool quiet) {
    // The string is held by shared_ptr, so a factory that runs after ChooseDevice has returned
    // still writes where `openProblem` reads.
    return [factory = std::move(factory), sink, quiet](std::string& problem) {
        auto device = factory(problem);
        if (!device) {
            *sink = problem;
            if (quiet) {
                return std::unique_ptr<MidiDevice>(std::make_unique<SilentDevice>());
            }
        }
        return device;
    };
}

}  // namespace

ChosenDevice ChooseDevice(const DeviceRequest& request) {
    ChosenDevice chosen;
    auto openProblem = std::make_shared<std::string>();
    chosen.openProblem = openProblem;
    if (!request.port.empty()) {
        std::string problem;
        std::shared_ptr<MidiDevice> device = AlsaSeqDevice::Open(request.port, problem);
        if (!device) {
            chosen.refusal = ChosenDevice::Refusal::kPortFailed;
            chosen.problem = problem;
            *openProblem = problem;
            chosen.factory = [](std::string&) { return std::make_unique<SilentDevice>(); };
            return chosen;
        }
        // The lambda keeps a reference of its own, so the port stays open between one open of the
        // output and the next.
        chosen.factory = [device](std::string&) -> std::unique_ptr<MidiDevice> {
            return std::make_unique<SharedDevice>(device);
        };
        return chosen;
    }
    std::string soundfont = request.soundfont;
    // The variable counts only when the request names no soundfont. If the path is still empty,
    // the check below is skipped and the search is left to the factory.
    if (const char* env = std::getenv("SONVALE_SOUNDFONT"); soundfont.empty() && env != nullptr) {
        soundfont = env;
    }
    // One the user named is never swapped silently for another.
    if (!soundfont.empty() && !IsSoundfont(soundfont)) {
        chosen.refusal = ChosenDevice::Refusal::kNotASoundfont;
        chosen.problem = soundfont;
        *openProblem = soundfont;
        chosen.factory = [](std::string&) { return std::make_unique<SilentDevice>(); };
        return chosen;
    }
    chosen.soundfont = soundfont;
    chosen.factory =
        NotingFailures(FluidSynthDevice::Factory(soundfont), openProblem, request.quietOpenFailure);
    return chosen;
}

}  // namespace sonvale
