#include "performance/DeviceChoice.h"

#include <utility>

#include "performance/AlsaSeqDevice.h"
#include "performance/FluidSynthDevice.h"
#include "performance/MidiRecorder.h"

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
MidiDeviceFactory NotingFailures(MidiDeviceFactory factory, std::shared_ptr<std::string> sink) {
    return [factory = std::move(factory), sink](std::string& problem) {
        auto device = factory(problem);
        if (!device) {
            *sink = problem;
        }
        return device;
    };
}

}  // namespace

ChosenDevice ChooseDevice(const DeviceRequest& request) {
    ChosenDevice chosen;
    auto openProblem = std::make_shared<std::string>();
    chosen.openProblem = openProblem;
    if (request.silent) {
        chosen.factory = [](std::string&) { return std::make_unique<SilentDevice>(); };
        return chosen;
    }
    if (request.recorder != nullptr) {
        chosen.factory = request.recorder->Factory();
        return chosen;
    }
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
        chosen.factory = [device](std::string&) -> std::unique_ptr<MidiDevice> {
            return std::make_unique<SharedDevice>(device);
        };
        return chosen;
    }
    std::string soundfont = request.soundfont;
    if (!soundfont.empty() && !IsSoundfont(soundfont)) {
        chosen.refusal = ChosenDevice::Refusal::kNotASoundfont;
        soundfont.clear();
    }
    chosen.soundfont = soundfont;
    chosen.factory = NotingFailures(FluidSynthDevice::Factory(soundfont), openProblem);
    return chosen;
}

}  // namespace sonvale
