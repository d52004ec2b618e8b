#pragma once

#include <memory>
#include <string>

#include "performance/MidiDevice.h"

namespace sonvale {

// An ALSA sequencer output port connected to an external or hardware
// synthesizer, named as `aconnect -o` shows it ("128:0", or a client name).
class AlsaSeqDevice final : public MidiDevice {
  public:
    // Returns nullptr with a one-line `problem` when the sequencer cannot be
    // opened or `port` not found or connected.
    static std::unique_ptr<AlsaSeqDevice> Open(const std::string& port, std::string& problem);

    ~AlsaSeqDevice() override;
    AlsaSeqDevice(const AlsaSeqDevice&) = delete;
    AlsaSeqDevice& operator=(const AlsaSeqDevice&) = delete;

    void Send(const MidiEvent& event) override;

  private:
    struct Handles;
    explicit AlsaSeqDevice(std::unique_ptr<Handles> handles);
    std::unique_ptr<Handles> handles_;
};

}  // namespace sonvale
