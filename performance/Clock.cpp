#include "performance/Clock.h"

#include "performance/MessageQueue.h"
#include "performance/Messages.h"

namespace sonvale {

using std::chrono::steady_clock;

RealClock::RealClock() : origin_(steady_clock::now()), anchor_(origin_) {}

std::int64_t RealClock::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - origin_)
        .count();
}

bool RealClock::Sleep(std::int64_t ms) {
    scheduled_ += std::chrono::milliseconds(ms);
    const auto now = steady_clock::now();
    if (now - (anchor_ + scheduled_) > kMaxLag) {
        Restart();
        scheduled_ = std::chrono::milliseconds(ms);
    }
    return !WaitForMessageUntil(UM_QUIT, anchor_ + scheduled_);
}

void RealClock::Restart() {
    anchor_ = steady_clock::now();
    scheduled_ = std::chrono::milliseconds(0);
}

bool VirtualClock::Sleep(std::int64_t ms) {
    ThreadMessage quit;
    if (PeekMessage(quit, UM_QUIT, UM_QUIT, PeekMode::kKeep)) {
        return false;
    }
    now_.fetch_add(ms);
    return true;
}

}  // namespace sonvale
