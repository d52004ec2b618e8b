#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "performance/MidiDevice.h"

namespace sonvale {

// Keeps every message handed to it, with its post time and the steady time at
// which the service handed it on. Safe to read while the service writes.
class MidiRecorder {
  public:
    struct Entry {
        MidiEvent event;
        std::chrono::steady_clock::time_point handedOn;
    };

    void Add(const MidiEvent& event);
    std::vector<Entry> Entries() const;
    std::size_t Count() const;
    void Clear();

    // A factory for the service whose devices write into this recorder, which
    // must outlive them.
    MidiDeviceFactory Factory();

  private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

// The device side of a recorder.
class RecorderDevice final : public MidiDevice {
  public:
    explicit RecorderDevice(MidiRecorder& recorder) : recorder_(recorder) {}
    void Send(const MidiEvent& event) override { recorder_.Add(event); }

  private:
    MidiRecorder& recorder_;
};

}  // namespace sonvale
