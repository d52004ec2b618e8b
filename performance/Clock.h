#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>

namespace sonvale {

// The performer's time. Sleeps follow a schedule: each one ends at the sum of
// all lengths slept since the last Restart, so lateness never adds up.
class Clock {
  public:
    virtual ~Clock() = default;

    // Milliseconds since the clock was made.
    virtual std::int64_t NowMs() const = 0;

    // Sleeps `ms` past the end of the previous sleep. Returns false, early,
    // once `stop` is requested.
    virtual bool Sleep(std::int64_t ms, const std::stop_token& stop) = 0;

    // Starts the schedule afresh at now, after a wait of unknown length.
    virtual void Restart() = 0;

    // Whether sleeps take real time, so that the sleeper should ask for
    // real-time scheduling.
    virtual bool FollowsWallTime() const { return false; }
};

// Steady time; sleeps end at absolute deadlines.
class RealClock final : public Clock {
  public:
    RealClock();

    std::int64_t NowMs() const override;
    bool Sleep(std::int64_t ms, const std::stop_token& stop) override;
    void Restart() override;
    bool FollowsWallTime() const override { return true; }

    // A stall longer than this (suspend, debugger) restarts the schedule
    // instead of rushing out every missed note.
    static constexpr std::chrono::milliseconds kMaxLag{1000};

  private:
    const std::chrono::steady_clock::time_point origin_;
    std::chrono::steady_clock::time_point anchor_;
    std::chrono::milliseconds scheduled_{0};
    // Made once: a sleep allocates nothing. Nothing notifies them; only the
    // deadline or the stop request ends a sleep.
    std::mutex sleepMutex_;
    std::condition_variable_any wake_;
};

// Time that moves only when someone sleeps, by exactly the length slept.
class VirtualClock final : public Clock {
  public:
    std::int64_t NowMs() const override { return now_.load(); }
    bool Sleep(std::int64_t ms, const std::stop_token& stop) override;
    void Restart() override {}

  private:
    std::atomic<std::int64_t> now_{0};
};

}  // namespace sonvale
