#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/prctl.h>

#include <thread>

#include "PerformanceFixtures.h"
#include "performance/Realtime.h"

namespace sonvale::testing {
namespace {

TEST(Realtime, DescribedInOneLine) {
    struct Case {
        RealtimeResult result;
        const char* line;
    };
    const Case cases[] = {
        {{RealtimeResult::Grant::kFifo, 10, {}}, "real-time scheduling: SCHED_FIFO at priority 10"},
        {{RealtimeResult::Grant::kRealtimeKit, 8, {}},
         "real-time scheduling: SCHED_FIFO at priority 8 through RealtimeKit"},
        {{RealtimeResult::Grant::kNone, 0, "no system bus"},
         "real-time scheduling not granted: no system bus; default scheduling"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DescribeRealtime(c.result), c.line);
    }
}

// Whatever the machine grants, the thread gets what the result says, and its
// timer slack is at the minimum (a real-time thread's is 0 on newer kernels).
TEST(Realtime, TheRequestingThreadGetsWhatTheResultSays) {
    std::thread([] {
        const RealtimeResult result = RequestRealtime(kRealtimePriority);
        EXPECT_LE(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), 1);
        int policy = -1;
        sched_param param{};
        ASSERT_EQ(pthread_getschedparam(pthread_self(), &policy, &param), 0);
        if (result.grant == RealtimeResult::Grant::kNone) {
            EXPECT_EQ(policy, SCHED_OTHER);
            EXPECT_FALSE(result.why.empty());
        } else {
            EXPECT_EQ(policy, SCHED_FIFO);
            EXPECT_EQ(param.sched_priority, result.priority);
        }
    }).join();
}

// Only a performer whose clock follows wall time asks, and says once what it got.
TEST(Realtime, OnlyAPerformerOnWallTimeAsks) {
    struct Case {
        bool wallTime;
        int reports;
    };
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        std::unique_ptr<Clock> clock;
        if (c.wallTime) {
            clock = std::make_unique<RealClock>();
        } else {
            clock = std::make_unique<VirtualClock>();
        }
        Timebase timebase(*clock);
        MidiRecorder recorder;
        TestPieces song;  // empty: the performer reaches the end of the piece at once
        StopAfterEnds stop(1);
        std::atomic<int> reports{0};
        RealtimePolicy policy{true, kRealtimePriority,
                              [&reports](const RealtimeResult&) { reports.fetch_add(1); }};
        {
            MidiOutput output(recorder.Factory(), timebase);
            MidiVoice melody(output);
            MidiVoice chords(output);
            Performer performer(
                PerformerParts{song, *clock, timebase, melody, chords, nullptr, &stop, policy});
            performer.Start();
            stop.Wait();
        }
        EXPECT_EQ(reports.load(), c.reports) << "wall time " << c.wallTime;
    }
}

}  // namespace
}  // namespace sonvale::testing
