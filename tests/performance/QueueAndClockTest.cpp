/*
 * Checks the queue that hands items from one thread to another, the virtual and the real clock,
 * and the stamps drawn from a clock. Waits are ended by stop tokens rather than by time passing,
 * so the ten-minute sleep costs the test nothing. Results written by a second thread are read only
 * after it is joined, which is why they need no lock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <thread>
#include <vector>

#include "performance/BlockingQueue.h"
#include "performance/Clock.h"
#include "performance/Timebase.h"

namespace sonvale {
namespace {

TEST(BlockingQueue, AReaderGetsEverythingInOrderAndEndsOnceStoppedAndEmpty) {
    BlockingQueue<int> queue;
    // Posted before the reader runs: nothing is lost.
    queue.Post(7);
    queue.Post(8);
    std::vector<int> received;
    std::jthread reader([&](std::stop_token stop) {
        // Ends on an empty optional, not on a zero item.
        while (const auto item = queue.Pop(stop)) {
            received.push_back(*item);
        }
    });
    queue.Post(9);
    queue.Post(10);
    reader.request_stop();
    reader.join();
    // What was queued before the stop is still handed out.
    EXPECT_EQ(received, (std::vector<int>{7, 8, 9, 10}));
    EXPECT_FALSE(queue.TryPop().has_value());
}

TEST(BlockingQueue, TryPopTakesTheOldestOrNothing) {
    BlockingQueue<int> queue;
    EXPECT_FALSE(queue.TryPop().has_value());
    int made = 0;
    // PostMade queues what the function returns, so `made` gives 1, then 2 after the posted 5, and
    // the pops must yield 1, 5, 2.
    queue.PostMade([&] { return ++made; });
    queue.Post(5);
    queue.PostMade([&] { return ++made; });
    EXPECT_EQ(queue.TryPop(), 1);
    EXPECT_EQ(queue.TryPop(), 5);
    EXPECT_EQ(queue.TryPop(), 2);
    EXPECT_FALSE(queue.TryPop().has_value());
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_FALSE(queue.Pop(stopped.get_token()).has_value());  // returns instead of waiting
}

TEST(Clock, VirtualTimeMovesOnlyBySleepsAndAStopCutsThemShort) {
    VirtualClock clock;
    std::stop_source stop;
    EXPECT_TRUE(clock.Sleep(132, stop.get_token()));
    EXPECT_TRUE(clock.Sleep(0, stop.get_token()));
    EXPECT_TRUE(clock.Sleep(2000, stop.get_token()));
    EXPECT_EQ(clock.NowMs(), 2132);
    EXPECT_FALSE(clock.FollowsWallTime());
    stop.request_stop();
    // A refused sleep adds nothing: 132 + 0 + 2000 stays 2132.
    EXPECT_FALSE(clock.Sleep(50, stop.get_token()));
    EXPECT_EQ(clock.NowMs(), 2132);
}

TEST(Clock, RealSleepWakesWhenStopIsRequested) {
    bool slept = true;
    RealClock clock;
    EXPECT_TRUE(clock.FollowsWallTime());
    std::jthread sleeper([&](std::stop_token stop) { slept = clock.Sleep(10 * 60 * 1000, stop); });
    // May arrive before the sleep has begun; Sleep must return false then too.
    sleeper.request_stop();
    sleeper.join();
    EXPECT_FALSE(slept);
}

TEST(Timebase, StampsCountUpAcrossThreadsWithTheClocksTime) {
    VirtualClock clock;
    Timebase timebase(clock);
    EXPECT_EQ(timebase.Next().serial, 1u);
    clock.Sleep(40, std::stop_token());
    std::uint64_t last = 0;
    std::jthread other([&] { last = timebase.Next().serial; });
    // Joining before the next stamp fixes the order: serial 1 here, 2 in the thread, 3 here.
    other.join();
    const Stamp stamp = timebase.Next();
    EXPECT_EQ(last, 2u);
    EXPECT_EQ(stamp.serial, 3u);
    EXPECT_EQ(stamp.ms, 40);
}

}  // namespace
}  // namespace sonvale
