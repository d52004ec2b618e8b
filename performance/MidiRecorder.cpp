/*
 * Appends each message to a list under one mutex, so readers get a copy while the sending thread
 * goes on adding.
 */
#include "performance/MidiRecorder.h"

namespace sonvale {

void MidiRecorder::Add(const MidiEvent& event) {
    // Read before the lock, so that waiting for a reader does not make handedOn later.
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(mutex_);
    entries_.push_back(Entry{event, now});
}

std::vector<MidiRecorder::Entry> MidiRecorder::Entries() const {
    const std::lock_guard lock(mutex_);
    return entries_;
}

std::size_t MidiRecorder::Count() const {
    const std::lock_guard lock(mutex_);
    return entries_.size();
}

void MidiRecorder::Clear() {
    const std::lock_guard lock(mutex_);
    entries_.clear();
}

MidiDeviceFactory MidiRecorder::Factory() {
    return [this](std::string&) -> std::unique_ptr<MidiDevice> {
        return std::make_unique<RecorderDevice>(*this);
    };
}

}  // namespace sonvale
