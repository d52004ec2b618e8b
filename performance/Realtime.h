#pragma once

#include <functional>
#include <string>

namespace sonvale {

// A modest priority: above every ordinary thread, below the audio server's.
inline constexpr int kRealtimePriority = 10;

// What the calling thread was granted.
struct RealtimeResult {
    enum class Grant { kNone, kFifo, kRealtimeKit };
    Grant grant = Grant::kNone;
    int priority = 0;
    std::string why;  // kNone: why neither way worked
};

// Asks real-time scheduling for the calling thread the way desktop audio
// programs do: SCHED_FIFO at `priority` when the process may (RLIMIT_RTPRIO,
// or root), else through RealtimeKit on the system bus; otherwise the thread
// stays as it is. Also sets the thread's timer slack to the minimum.
RealtimeResult RequestRealtime(int priority = kRealtimePriority);

// Makes the calling thread's work yield to all other work of the machine
// (nice 19); the threads it starts inherit that.
void LowerThreadPriority();

// One line for --verbose, such as "real-time scheduling: SCHED_FIFO at priority 10".
std::string DescribeRealtime(const RealtimeResult& result);

// Whether and how a thread that plays in real time asks for it. Only threads
// whose clock follows wall time ask.
struct RealtimePolicy {
    bool request = true;
    int priority = kRealtimePriority;
    // Told once, on the thread that asked, what it was granted.
    std::function<void(const RealtimeResult&)> report;
};

}  // namespace sonvale
