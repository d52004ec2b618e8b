#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "performance/MidiDevice.h"

namespace sonvale {

// Holds a sound device's opening back until the program lets it through, a
// second at most: opening a synthesizer takes the machine's cores for a
// while, which the program may want for something else first.
class DeviceGate {
  public:
    // Lets the waiting thread go on once `settle`, run on that thread, has
    // returned: it waits for what the device should not compete with. Opened
    // again without one (the program quitting first), nobody waits for it.
    void Open(std::function<void()> settle = {});

    // Until the gate opens, a second at most; then the settling given to
    // Open, once.
    void Wait();

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    std::function<void()> settle_;
};

// `factory`, once `gate` has let it through.
MidiDeviceFactory AfterGate(MidiDeviceFactory factory, std::shared_ptr<DeviceGate> gate);

}  // namespace sonvale
