#include "performance/MidiService.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "performance/FluidSynthDevice.h"
#include "performance/Messages.h"

namespace sonvale {
namespace {

struct Service {
    // Serialises whole opens and closes, which wait for the thread.
    std::mutex lifecycle;
    // Guards the fields below it; held only for short reads and writes.
    std::mutex state;
    int midiOpen = 0;
    std::thread midiThread;
    MidiDeviceFactory factory;
    std::array<int, kChannelCount> channelTable = [] {
        std::array<int, kChannelCount> table{};
        table.fill(-1);
        return table;
    }();
    // Posts read the id without a lock.
    std::atomic<ThreadId> midiThreadId{kNoThread};
    // Held while the service thread hands a message on.
    std::mutex device;
    std::unique_ptr<MidiDevice> midiOut;
};

Service& TheService() {
    static Service service;
    return service;
}

std::unique_ptr<MidiDevice> OpenDevice(Service& service) {
    MidiDeviceFactory factory;
    {
        const std::lock_guard lock(service.state);
        factory = service.factory;
    }
    if (!factory) {
        factory = FluidSynthDevice::Factory("");
    }
    std::string problem;
    std::unique_ptr<MidiDevice> device = factory(problem);
    if (!device) {
        // Failing to open is a normal state: play on silently, and say so once.
        std::fprintf(stderr, "sonvale: %s\n", problem.c_str());
        device = std::make_unique<SilentDevice>();
    }
    return device;
}

}  // namespace

void SetMidiDeviceFactory(MidiDeviceFactory factory) {
    Service& service = TheService();
    const std::lock_guard lock(service.state);
    service.factory = std::move(factory);
}

bool OpenMidiOutput() {
    Service& service = TheService();
    const std::lock_guard lifecycle(service.lifecycle);
    {
        const std::lock_guard lock(service.state);
        if (service.midiOpen) {
            return true;
        }
    }
    std::thread thread;
    ThreadId id = kNoThread;
    if (!StartMessageThread(thread, id, [](Event& started) { MidiThreadProc(started); })) {
        return false;
    }
    {
        auto device = OpenDevice(service);
        const std::lock_guard lock(service.device);
        service.midiOut = std::move(device);
    }
    {
        const std::lock_guard lock(service.state);
        service.midiThread = std::move(thread);
        service.midiOpen = 1;
    }
    // Published last: nothing reaches the thread before its device is open.
    service.midiThreadId.store(id);
    return true;
}

void CloseMidiOutput() {
    Service& service = TheService();
    const std::lock_guard lifecycle(service.lifecycle);
    std::thread thread;
    {
        const std::lock_guard lock(service.state);
        if (!service.midiOpen) {
            return;
        }
        service.midiOpen = 0;
        thread = std::move(service.midiThread);
    }
    const ThreadId id = service.midiThreadId.exchange(kNoThread);
    PostThreadMessage(id, UM_QUIT, 0, 0);
    // Waiting lets the messages queued ahead of UM_QUIT (note offs above all)
    // reach the device, and no message can reach it once it is closed.
    thread.join();
    const std::lock_guard lock(service.device);
    service.midiOut.reset();
}

int MidiThreadProc(Event& started) {
    ThreadMessage message;
    PeekMessage(message, UM_FIRST_USER, UM_FIRST_USER, PeekMode::kKeep);
    started.Set();
    Service& service = TheService();
    for (;;) {
        GetMessage(message);
        if (message.message == UM_SEND) {
            const std::lock_guard lock(service.device);
            if (service.midiOut) {
                service.midiOut->Send(MidiEvent{static_cast<std::uint32_t>(message.wParam),
                                                message.time, message.serial});
            }
        } else if (message.message == UM_QUIT) {
            return 0;
        }
    }
}

void PostMidiMessage(std::uint32_t packed) {
    PostThreadMessage(TheService().midiThreadId.load(), UM_SEND, packed, 0);
}

MidiServiceState MidiServiceSnapshot() {
    Service& service = TheService();
    const std::lock_guard lock(service.state);
    return MidiServiceState{service.midiOpen, service.midiThreadId.load(), service.channelTable};
}

int TakeMidiChannel() {
    Service& service = TheService();
    const std::lock_guard lock(service.state);
    for (int channel = 0; channel < kChannelCount; ++channel) {
        auto& slot = service.channelTable[static_cast<std::size_t>(channel)];
        if (slot == -1) {
            slot = 0;
            return channel;
        }
    }
    return 0;
}

void SetChannelProgram(int channel, int program) {
    Service& service = TheService();
    const std::lock_guard lock(service.state);
    service.channelTable[static_cast<std::size_t>(channel)] = program;
}

void FreeMidiChannel(int channel) {
    SetChannelProgram(channel, -1);
}

}  // namespace sonvale
