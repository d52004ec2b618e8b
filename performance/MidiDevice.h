#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sonvale {

// One short message as the MIDI output hands it to its device.
struct MidiEvent {
    std::uint32_t packed = 0;   // see PackShortMessage
    std::int64_t postedMs = 0;  // time of the post on the output's timebase
    std::uint64_t serial = 0;   // order of the post on that timebase
};

// Stands in for MIDI output device 0. Only the output's thread calls Send.
class MidiDevice {
  public:
    virtual ~MidiDevice() = default;
    virtual void Send(const MidiEvent& event) = 0;
};

// Opens device 0. On failure returns nullptr and says in `problem` why, and
// how to fix it, in one line.
using MidiDeviceFactory = std::function<std::unique_ptr<MidiDevice>(std::string& problem)>;

// Drops every message: the device of a machine without sound.
class SilentDevice final : public MidiDevice {
  public:
    void Send(const MidiEvent&) override {}
};

}  // namespace sonvale
