#pragma once

#include <cstdint>

#include "performance/MessageQueue.h"
#include "performance/Messages.h"
#include "performance/Performer.h"

namespace sonvale {

// Stops the performer right after its `ends`-th end of a piece, cutting the
// wait that follows short; Wait() returns once it has.
class StopAfterEnds final : public PerformerListener {
  public:
    explicit StopAfterEnds(int ends) : remaining_(ends) {}
    void PieceEnded(std::int32_t) override {
        if (--remaining_ == 0) {
            PostThreadMessage(CurrentThreadId(), UM_QUIT, 0, 0);
            done_.Set();
        }
    }
    void Wait() { done_.Wait(); }

  private:
    int remaining_;  // performer thread only
    Event done_;
};

}  // namespace sonvale
