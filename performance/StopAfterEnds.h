#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "performance/Performer.h"

namespace sonvale {

// Stops the performer right after its `ends`-th end of a piece, cutting the
// wait that follows short. Serves the tests, the benchmark, `perform` (which
// stops after its last composed piece) and `play` (after one pass of a file).
class StopAfterEnds final : public PieceEndedListener {
  public:
    explicit StopAfterEnds(std::int64_t ends) : remaining_(ends) {}

    Then PieceEnded(std::int32_t) override {
        if (--remaining_ != 0) {
            return Then::kGoOn;
        }
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        stopped_.notify_all();
        return Then::kStop;
    }

    // Waits until the performer has been told to stop.
    void Wait() {
        std::unique_lock lock(mutex_);
        stopped_.wait(lock, [this] { return done_; });
    }
    bool Done() const {
        const std::lock_guard lock(mutex_);
        return done_;
    }

  private:
    std::int64_t remaining_;  // performer thread only
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool done_ = false;
};

}  // namespace sonvale
