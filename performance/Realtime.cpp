/*
 * Gets real-time scheduling for the calling thread and puts the outcome into words.
 * RequestRealtime tries SCHED_FIFO directly if MayUseFifo finds that the limits allow it, and
 * otherwise, or when that is refused, turns to AskRealtimeKit. Each way that fails leaves a
 * reason, and the two are joined in the result's why, which DescribeRealtime prints. Nothing is
 * stored here, but the kernel's settings change for the calling thread and, with RLIMIT_RTTIME,
 * for the whole process.
 */
#include "performance/Realtime.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "i18n/Format.h"

namespace sonvale {
namespace {

constexpr const char* kRtkitService = "org.freedesktop.RealtimeKit1";
constexpr const char* kRtkitPath = "/org/freedesktop/RealtimeKit1";

struct BusUnref {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusUnref>;

// Frees the error's strings when it goes out of scope.
struct BusError {
    sd_bus_error error{};  // SD_BUS_ERROR_NULL, which C++ cannot spell
    ~BusError() { sd_bus_error_free(&error); }
    // `code` is sd-bus's negative errno, used when the error carries no message of its own.
    std::string Text(int code) const {
        return error.message != nullptr ? error.message : std::strerror(-code);
    }
};

// The soft limit decides, as that is the one the kernel enforces: for priority 10 a limit of 10
// passes and 9 does not.
bool MayUseFifo(int priority) {
    rlimit limit{};
    return geteuid() == 0 ||
           (getrlimit(RLIMIT_RTPRIO, &limit) == 0 &&
            (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= static_cast<rlim_t>(priority)));
}

// RealtimeKit lends SCHED_FIFO to processes that cap their real-time CPU time
// (RLIMIT_RTTIME) at most at its RTTimeUSecMax, so that a runaway thread is
// stopped by the kernel.
bool AskRealtimeKit(int& priority, std::string& why) {
    sd_bus* raw = nullptr;
    if (const int r = sd_bus_open_system(&raw); r < 0) {
        why = std::string("no system bus (") + std::strerror(-r) + ")";
        return false;
    }
    // Owned from here on, so that every later return closes the connection.
    const Bus bus(raw);
    std::int32_t maxPriority = 0;
    std::int64_t maxRtTime = 0;
    {
        BusError error;
        int r = sd_bus_get_property_trivial(bus.get(), kRtkitService, kRtkitPath, kRtkitService,
                                            "MaxRealtimePriority", &error.error, 'i', &maxPriority);
        if (r >= 0) {
            r = sd_bus_get_property_trivial(bus.get(), kRtkitService, kRtkitPath, kRtkitService,
                                            "RTTimeUSecMax", &error.error, 'x', &maxRtTime);
        }
        if (r < 0) {
            why = "RealtimeKit does not answer (" + error.Text(r) + ")";
            return false;
        }
    }
    // Lowers the caller's own variable to what the service allows: 10 asked with a maximum of 5
    // becomes 5.
    priority = std::min(priority, static_cast<int>(maxPriority));
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0) {
        why = std::string("cannot read RLIMIT_RTTIME: ") + std::strerror(errno);
        return false;
    }
    // rlim_t is unsigned, so a negative value would turn into a huge cap; it counts as 0 instead.
    const auto cap = static_cast<rlim_t>(std::max<std::int64_t>(maxRtTime, 0));
    // The hard limit is only ever lowered, since raising it takes privilege. It has to be in place
    // before MakeThreadRealtime is called, or RealtimeKit refuses.
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > cap) {
        limit.rlim_max = cap;
    }
    limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_RTTIME, &limit) != 0) {
        why = std::string("cannot set RLIMIT_RTTIME: ") + std::strerror(errno);
        return false;
    }
    BusError error;
    // The arguments pass through C varargs, so the casts must match "tu" exactly: a 64-bit thread
    // id, then a 32-bit priority.
    const int r = sd_bus_call_method(
        bus.get(), kRtkitService, kRtkitPath, kRtkitService, "MakeThreadRealtime", &error.error,
        nullptr, "tu", static_cast<std::uint64_t>(gettid()), static_cast<std::uint32_t>(priority));
    if (r < 0) {
        why = "RealtimeKit refused (" + error.Text(r) + ")";
        return false;
    }
    return true;
}

}  // namespace

RealtimeResult RequestRealtime(int priority) {
    // Deadlines are kept to the microsecond instead of the default 50 us slack.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    RealtimeResult result;
    std::string fifoWhy = "RLIMIT_RTPRIO is below " + std::to_string(priority);
    if (MayUseFifo(priority)) {
        sched_param param{};
        param.sched_priority = priority;
        const int r = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
        // pthread functions return the error number and do not set errno, hence strerror(r) below.
        if (r == 0) {
            return RealtimeResult{RealtimeResult::Grant::kFifo, priority, {}};
        }
        fifoWhy = std::string("SCHED_FIFO refused (") + std::strerror(r) + ")";
    }
    // A copy, as AskRealtimeKit may lower it and still fail.
    int granted = priority;
    std::string rtkitWhy;
    if (AskRealtimeKit(granted, rtkitWhy)) {
        return RealtimeResult{RealtimeResult::Grant::kRealtimeKit, granted, {}};
    }
    result.why = fifoWhy + "; " + rtkitWhy;
    return result;
}

void LowerThreadPriority() {
    // On Linux the nice value is the calling thread's own.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
}

std::string DescribeRealtime(const RealtimeResult& result) {
    switch (result.grant) {
        case RealtimeResult::Grant::kFifo:
            return i18n::Tr("real-time scheduling: SCHED_FIFO at priority {}", result.priority);
        case RealtimeResult::Grant::kRealtimeKit:
            return i18n::Tr("real-time scheduling: SCHED_FIFO at priority {} through RealtimeKit",
                            result.priority);
        case RealtimeResult::Grant::kNone:
            break;
    }
    return i18n::Tr("real-time scheduling not granted: {}; default scheduling", result.why);
}

}  // namespace sonvale
