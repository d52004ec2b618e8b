#include "performance/MidiOutput.h"

#include <cstdio>
#include <string>
#include <utility>

#include "i18n/Terminal.h"
#include "performance/Timebase.h"

namespace sonvale {

MidiOutput::MidiOutput(MidiDeviceFactory factory, Timebase& timebase, RealtimePolicy realtime)
    : factory_(std::move(factory)), timebase_(timebase), realtime_(std::move(realtime)) {
    channels_.fill(-1);
}

MidiOutput::~MidiOutput() {
    Close();
}

void MidiOutput::Open() {
    const std::lock_guard lifecycle(lifecycle_);
    if (IsOpen()) {
        return;
    }
    // Opening a synthesizer takes a while: the caller goes on meanwhile, and
    // what it posts waits in the queue for the device.
    thread_ = std::jthread([this](std::stop_token stop) { Serve(stop); });
    const std::lock_guard lock(mutex_);
    open_ = true;
}

void MidiOutput::Close() {
    const std::lock_guard lifecycle(lifecycle_);
    {
        const std::lock_guard lock(mutex_);
        if (!open_) {
            return;
        }
        open_ = false;
    }
    servingChanged_.notify_all();
    // The thread hands on what was queued (note offs above all) before it ends,
    // and nothing reaches the device once it is closed.
    thread_.request_stop();
    thread_.join();
    const std::lock_guard lock(mutex_);
    serving_ = false;
}

bool MidiOutput::WaitUntilServing(const std::stop_token& stop) const {
    std::unique_lock lock(mutex_);
    return servingChanged_.wait(lock, stop, [this] { return serving_ || !open_; });
}

bool MidiOutput::IsOpen() const {
    const std::lock_guard lock(mutex_);
    return open_;
}

void MidiOutput::Post(std::uint32_t packed) {
    const std::lock_guard lock(mutex_);
    if (!open_) {
        return;
    }
    queue_.PostMade([&] {
        const Stamp stamp = timebase_.Next();
        return MidiEvent{packed, stamp.ms, stamp.serial};
    });
}

std::unique_ptr<MidiDevice> MidiOutput::OpenDevice() const {
    std::string problem;
    std::unique_ptr<MidiDevice> device = factory_ ? factory_(problem) : nullptr;
    if (!device) {
        // Failing to open is a normal state: play on silently, and say so once.
        if (factory_) {
            i18n::PrintLine(stderr, "sonvale: " + problem);
        }
        device = std::make_unique<SilentDevice>();
    }
    return device;
}

void MidiOutput::Serve(const std::stop_token& stop) {
    // Opened first: loading a synthesizer is no real-time work, and the
    // threads it starts would inherit the real-time scheduling.
    const std::unique_ptr<MidiDevice> device = OpenDevice();
    if (realtime_.request) {
        RequestRealtime(realtime_.priority);
    }
    {
        const std::lock_guard lock(mutex_);
        serving_ = true;
    }
    servingChanged_.notify_all();
    while (const std::optional<MidiEvent> event = queue_.Pop(stop)) {
        device->Send(*event);
    }
}

int MidiOutput::TakeChannel() {
    const std::lock_guard lock(mutex_);
    for (int channel = 0; channel < kChannelCount; ++channel) {
        int& slot = channels_[static_cast<std::size_t>(channel)];
        if (slot == -1) {
            slot = 0;
            return channel;
        }
    }
    return 0;
}

void MidiOutput::SetChannelProgram(int channel, int program) {
    const std::lock_guard lock(mutex_);
    channels_[static_cast<std::size_t>(channel)] = program;
}

void MidiOutput::FreeChannel(int channel) {
    SetChannelProgram(channel, -1);
}

std::array<int, kChannelCount> MidiOutput::ChannelTable() const {
    const std::lock_guard lock(mutex_);
    return channels_;
}

}  // namespace sonvale
