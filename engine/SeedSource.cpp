/*
 * Makes seeds by adding a running counter to the clock's seconds.
 */
#include "engine/SeedSource.h"

#include <chrono>
#include <utility>

namespace sonvale {

std::int64_t SystemCalendarSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

SeedSource::SeedSource(CalendarClock clock, std::int32_t counter)
    : clock_(std::move(clock)), counter_(counter) {}

std::uint32_t SeedSource::NextSeed() {
    // Unsigned addition wraps instead of overflowing; the seed keeps the low 32 bits.
    const auto sum = static_cast<std::uint64_t>(clock_()) + static_cast<std::uint64_t>(counter_);
    // The counter runs up to 10000 and then restarts at 0.
    counter_ = counter_ + 1 > kCounterLimit ? 0 : counter_ + 1;
    return static_cast<std::uint32_t>(sum);
}

}  // namespace sonvale
