/*
 * Checks a log that takes lines in whatever order they arrive and passes them to a sink in serial
 * order, starting from 1. A line whose predecessor is still to come is held back; Finish then
 * sends out what is left, skipping the gaps. The sink is a function the test supplies, either
 * gathering the text for comparison or failing on purpose.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "performance/SerialLog.h"

namespace sonvale {
namespace {

// The sink keeps a pointer to this object, so a Written has to be declared before the log that
// uses it and stay where it is.
struct Written {
    std::string text;
    SerialLog::Sink Sink() {
        return [this](std::string_view more, std::string&) {
            text += more;
            return true;
        };
    }
};

// The text expected of a log whose lines are their own serials: {2, 5} gives "2\n5\n".
std::string Lines(const std::vector<std::uint64_t>& serials) {
    std::string text;
    for (std::uint64_t serial : serials) {
        text += std::to_string(serial) + "\n";
    }
    return text;
}

TEST(SerialLog, WritesInSerialOrderWhateverTheArrival) {
    const struct {
        std::vector<std::uint64_t> arrival;
        std::vector<std::uint64_t> written;
        std::size_t waitingAtEnd;  // before Finish
    } cases[] = {
        {{1, 2, 3}, {1, 2, 3}, 0},
        {{3, 1, 2}, {1, 2, 3}, 0},
        {{2, 4, 3, 1, 5}, {1, 2, 3, 4, 5}, 0},
        {{1, 3, 4}, {1, 3, 4}, 2},  // 2 never came: the rest waits, then goes out in order
        {{5, 2}, {2, 5}, 2},
        {{}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Lines(c.arrival));
        Written out;
        SerialLog log(out.Sink());
        for (std::uint64_t serial : c.arrival) {
            log.Add(serial, std::to_string(serial));
        }
        EXPECT_EQ(log.Waiting(), c.waitingAtEnd);
        std::string error;
        EXPECT_TRUE(log.Finish(error));
        EXPECT_EQ(out.text, Lines(c.written));
    }
}

TEST(SerialLog, LinesLeaveAsSoonAsTheirTurnComesNotAtTheEnd) {
    Written out;
    SerialLog log(out.Sink());
    constexpr std::uint64_t kLines = 20000;  // well over one block
    for (std::uint64_t serial = 1; serial <= kLines; ++serial) {
        log.Add(serial, std::string(40, 'x'));
    }
    // A line is 40 characters and a newline, so 820,000 bytes in total. Over half must be out
    // before Finish; the rest may still be gathering in a block.
    EXPECT_GT(out.text.size(), kLines * 41 / 2);
    EXPECT_EQ(log.Waiting(), 0u);
    std::string error;
    EXPECT_TRUE(log.Finish(error));
    EXPECT_EQ(out.text.size(), kLines * 41);
}

TEST(SerialLog, AFailedWriteIsReportedOnceAndStopsWriting) {
    int writes = 0;
    SerialLog log([&](std::string_view, std::string& error) {
        ++writes;
        error = "disk full";
        return false;
    });
    for (std::uint64_t serial = 1; serial <= 5000; ++serial) {
        log.Add(serial, std::string(40, 'x'));
    }
    std::string error;
    EXPECT_FALSE(log.Finish(error));
    EXPECT_EQ(error, "disk full");
    // Neither the lines added after the failure nor Finish may call the sink again.
    EXPECT_EQ(writes, 1);
}

TEST(SerialLog, ThreadsAddingAtOnceStillWriteInOrder) {
    Written out;
    SerialLog log(out.Sink());
    constexpr std::uint64_t kThreads = 4;
    constexpr std::uint64_t kEach = 2000;
    {
        // The inner scope joins the threads as the vector goes, so each line is added before
        // Finish runs.
        std::vector<std::jthread> threads;
        for (std::uint64_t t = 0; t < kThreads; ++t) {
            threads.emplace_back([&log, t] {
                for (std::uint64_t i = 0; i < kEach; ++i) {
                    // Deals the serials out in turn: thread 1 at i = 2 adds 2 * 4 + 1 + 1 = 10.
                    // Together the threads cover 1 to 8000 with no gap or duplicate.
                    const std::uint64_t serial = i * kThreads + t + 1;
                    log.Add(serial, std::to_string(serial));
                }
            });
        }
    }
    std::string error;
    ASSERT_TRUE(log.Finish(error));
    std::vector<std::uint64_t> all;
    for (std::uint64_t serial = 1; serial <= kThreads * kEach; ++serial) {
        all.push_back(serial);
    }
    EXPECT_EQ(out.text, Lines(all));
}

TEST(SerialLog, WaitingForWrittenLinesEndsWhenTheyAreOrWhenPatienceRunsOut) {
    Written out;
    SerialLog log(out.Sink());
    const std::stop_source stop;
    constexpr std::chrono::milliseconds kShort{20};
    log.Add(2, "2");
    EXPECT_TRUE(log.WaitUntilWritten(0, stop.get_token(), kShort));
    EXPECT_FALSE(log.WaitUntilWritten(1, stop.get_token(), kShort));  // 1 never came
    std::jthread late([&log] { log.Add(1, "1"); });
    EXPECT_TRUE(log.WaitUntilWritten(2, stop.get_token(), std::chrono::seconds(30)));
}

}  // namespace
}  // namespace sonvale
