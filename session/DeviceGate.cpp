/*
 * Blocks a device-opening thread on a condition variable until Open or the timeout, then runs the
 * settling callback outside the mutex.
 */
#include "session/DeviceGate.h"

#include <chrono>
#include <utility>

namespace sonvale {

void DeviceGate::Open(std::function<void()> settle) {
    {
        const std::lock_guard lock(mutex_);
        open_ = true;
        settle_ = std::move(settle);
    }
    opened_.notify_all();
}

void DeviceGate::Wait() {
    std::function<void()> settle;
    {
        std::unique_lock lock(mutex_);
        opened_.wait_for(lock, std::chrono::seconds(1), [this] { return open_; });
        // Swapping in an empty function under the lock lets one waiter run the settling; a later
        // Wait finds nothing.
        settle = std::exchange(settle_, {});
    }
    if (settle) {
        settle();
    }
}

MidiDeviceFactory AfterGate(MidiDeviceFactory factory, std::shared_ptr<DeviceGate> gate) {
    return [factory = std::move(factory), gate = std::move(gate)](std::string& problem) {
        gate->Wait();
        return factory(problem);
    };
}

}  // namespace sonvale
