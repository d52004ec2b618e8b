#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "session/DeviceGate.h"

using namespace sonvale;

namespace {

// The device opens on its own thread, once the gate lets it and after the
// settling the gate was opened with has run there; a second opening does not
// settle again.
TEST(DeviceGate, TheDeviceOpensOnceTheSettlingHasRunOnItsThread) {
    auto gate = std::make_shared<DeviceGate>();
    int settlings = 0;
    std::thread::id settledOn;
    std::vector<int> settlingsSeenByOpens;
    const MidiDeviceFactory factory = AfterGate(
        [&](std::string&) {
            settlingsSeenByOpens.push_back(settlings);
            return std::unique_ptr<MidiDevice>();
        },
        gate);
    std::thread device([&factory] {
        std::string problem;
        factory(problem);
        factory(problem);
    });
    const std::thread::id deviceThread = device.get_id();
    gate->Open([&] {
        settledOn = std::this_thread::get_id();
        ++settlings;
    });
    device.join();
    EXPECT_EQ(settledOn, deviceThread);
    EXPECT_EQ(settlingsSeenByOpens, (std::vector<int>{1, 1}));
}

// Opened again without settling, as when the program quits before its
// window showed, nobody waits for the first settling.
TEST(DeviceGate, OpenedAgainWithoutSettlingNobodyWaits) {
    DeviceGate gate;
    bool settled = false;
    gate.Open([&settled] { settled = true; });
    gate.Open();
    gate.Wait();
    EXPECT_FALSE(settled);
}

}  // namespace
