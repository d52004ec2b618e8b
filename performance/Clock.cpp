/*
 * Sleeps are timed against absolute deadlines: the real clock adds each length to a running total
 * counted from an anchor, while the virtual clock just advances its counter.
 */
#include "performance/Clock.h"

namespace sonvale {

using std::chrono::steady_clock;

RealClock::RealClock() : origin_(steady_clock::now()), anchor_(origin_) {}

std::int64_t RealClock::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - origin_)
        .count();
}

bool RealClock::Sleep(std::int64_t ms, const std::stop_token& stop) {
    scheduled_ += std::chrono::milliseconds(ms);
    const auto now = steady_clock::now();
    // Judged with this sleep already added: if that makes 1500 ms and 2600 ms have passed since
    // the anchor, the lag is 1100 ms, so the schedule restarts and this sleep alone counts from
    // now.
    if (now - (anchor_ + scheduled_) > kMaxLag) {
        Restart();
        scheduled_ = std::chrono::milliseconds(ms);
    }
    std::unique_lock lock(sleepMutex_);
    wake_.wait_until(lock, stop, anchor_ + scheduled_, [] { return false; });
    return !stop.stop_requested();
}

void RealClock::Restart() {
    anchor_ = steady_clock::now();
    scheduled_ = std::chrono::milliseconds(0);
}

bool VirtualClock::Sleep(std::int64_t ms, const std::stop_token& stop) {
    if (stop.stop_requested()) {
        return false;
    }
    now_.fetch_add(ms);
    return true;
}

}  // namespace sonvale
