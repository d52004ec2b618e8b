#pragma once

#include <atomic>
#include <cstdint>

#include "performance/Clock.h"

namespace sonvale {

// When something happened and in which order: the performance log sorts MIDI
// messages and piece-ready notices by `serial`.
struct Stamp {
    std::int64_t ms = 0;
    std::uint64_t serial = 0;
};

// Stamps events with a clock's time and one running serial number. Owned by
// whoever builds a performance; every thread may stamp.
class Timebase {
  public:
    explicit Timebase(const Clock& clock) : clock_(clock) {}
    Timebase(const Timebase&) = delete;
    Timebase& operator=(const Timebase&) = delete;

    Stamp Next() { return Stamp{clock_.NowMs(), serial_.fetch_add(1) + 1}; }
    // The last serial handed out.
    std::uint64_t Issued() const { return serial_.load(); }

  private:
    const Clock& clock_;
    std::atomic<std::uint64_t> serial_{0};
};

}  // namespace sonvale
