/*
 * Tests the per-thread message queues and the two clocks that listen to them. A thread has to peek
 * once to create its queue before others can post to it; StartMessageThread passes it an Event to
 * set when that is done. The clocks' Sleep watches the calling thread's queue and returns false
 * when a quit message ends it early.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "performance/Clock.h"
#include "performance/MessageQueue.h"
#include "performance/Messages.h"

namespace sonvale {
namespace {

TEST(MessageQueue, StartedThreadIsReachableAtOnceAndUnreachableAfterItEnds) {
    std::thread thread;
    ThreadId id = kNoThread;
    std::vector<ThreadMessage> received;
    ASSERT_TRUE(StartMessageThread(thread, id, [&received](Event& started) {
        ThreadMessage message;
        // This peek must come before Set, because a post to a thread without a queue is lost.
        PeekMessage(message, UM_FIRST_USER, UM_FIRST_USER, PeekMode::kKeep);
        started.Set();
        do {
            GetMessage(message);
            // Stored before the loop tests for quit, so the quit message is the third entry.
            received.push_back(message);
        } while (message.message != UM_QUIT);
    }));
    // The handshake guarantees the queue exists: nothing posted now is lost.
    EXPECT_TRUE(PostThreadMessage(id, UM_SEND, 7, 0));
    EXPECT_TRUE(PostThreadMessage(id, UM_SEND, 8, 0));
    EXPECT_TRUE(PostThreadMessage(id, UM_QUIT, 0, 0));
    thread.join();
    EXPECT_FALSE(PostThreadMessage(id, UM_SEND, 9, 0));
    EXPECT_FALSE(PostThreadMessage(kNoThread, UM_SEND, 9, 0));

    // The vector is read without a lock, which is sound only because the thread has been joined.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].wParam, 7u);
    EXPECT_EQ(received[1].wParam, 8u);
    EXPECT_LT(received[0].serial, received[1].serial);
    EXPECT_LT(received[1].serial, received[2].serial);
}

TEST(MessageQueue, PeekKeepsOrRemovesTheOldestMatchingMessage) {
    std::thread thread([] {
        const ThreadId self = CurrentThreadId();
        ThreadMessage message;
        EXPECT_FALSE(PeekMessage(message, 0, 0, PeekMode::kKeep));  // creates the queue
        PostThreadMessage(self, UM_SEND, 1, 0);
        PostThreadMessage(self, UM_QUIT, 2, 0);
        PostThreadMessage(self, UM_SEND, 3, 0);

        // The queue holds send 1, quit 2, send 3. The filtered peek finds 2 and leaves it, the
        // open one removes 1, the send filter passes over the quit to take 3, and the quit comes
        // out last. A range of 0 to 0 matches every message.
        ASSERT_TRUE(PeekMessage(message, UM_QUIT, UM_QUIT, PeekMode::kKeep));
        EXPECT_EQ(message.wParam, 2u);
        ASSERT_TRUE(PeekMessage(message, 0, 0, PeekMode::kRemove));
        EXPECT_EQ(message.wParam, 1u);
        ASSERT_TRUE(PeekMessage(message, UM_SEND, UM_SEND, PeekMode::kRemove));
        EXPECT_EQ(message.wParam, 3u);
        ASSERT_TRUE(PeekMessage(message, 0, 0, PeekMode::kRemove));
        EXPECT_EQ(message.message, UM_QUIT);
        EXPECT_FALSE(PeekMessage(message, 0, 0, PeekMode::kRemove));
    });
    thread.join();
}

TEST(Clock, VirtualTimeMovesOnlyBySleepsAndAQueuedQuitCutsThemShort) {
    std::thread thread([] {
        VirtualClock clock;
        EXPECT_TRUE(clock.Sleep(132));
        EXPECT_TRUE(clock.Sleep(0));
        EXPECT_TRUE(clock.Sleep(2000));
        // 132 + 0 + 2000; the sleep of 50 that is cut short below adds nothing.
        EXPECT_EQ(clock.NowMs(), 2132);
        PostThreadMessage(CurrentThreadId(), UM_QUIT, 0, 0);
        EXPECT_FALSE(clock.Sleep(50));
        EXPECT_EQ(clock.NowMs(), 2132);
    });
    thread.join();
}

TEST(Clock, RealSleepWakesWhenQuitIsPosted) {
    ThreadId sleeper = kNoThread;
    std::thread thread;
    // Starts as true, so false at the end can only come from Sleep.
    bool slept = true;
    ASSERT_TRUE(StartMessageThread(thread, sleeper, [&slept](Event& started) {
        ThreadMessage message;
        PeekMessage(message, 0, 0, PeekMode::kKeep);
        started.Set();
        RealClock clock;
        // Ten minutes: if the quit failed to wake it, the join below would hang that long. The
        // quit may arrive before or during the sleep, and either way has to end it.
        slept = clock.Sleep(10 * 60 * 1000);
    }));
    PostThreadMessage(sleeper, UM_SEND, CMD_PAUSE, 0);  // other messages do not wake it
    PostThreadMessage(sleeper, UM_QUIT, 0, 0);
    thread.join();
    EXPECT_FALSE(slept);
}

}  // namespace
}  // namespace sonvale
