#pragma once

#include <cstdint>
#include <functional>

namespace sonvale {

// Seconds since 1970-01-01 UTC; injectable so that runs can be reproduced.
using CalendarClock = std::function<std::int64_t()>;
std::int64_t SystemCalendarSeconds();

// The calendar clock plus a seed counter (0..10000, wrapping), so two pieces
// composed in the same second get different seeds. Its owner is whoever
// composes: the performer's builder, or a command.
class SeedSource {
  public:
    static constexpr std::int32_t kCounterLimit = 10000;

    explicit SeedSource(CalendarClock clock = SystemCalendarSeconds, std::int32_t counter = 0);

    std::uint32_t NextSeed();
    std::int32_t counter() const { return counter_; }

  private:
    CalendarClock clock_;
    std::int32_t counter_;
};

}  // namespace sonvale
