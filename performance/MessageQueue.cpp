/*
 * Gives threads numbered message queues that other threads post to by id. A queue is made when its
 * own thread first peeks, gets or waits, and posts to that id fail until then, so a thread that
 * expects posts from its creator must touch its queue before it sets `started`. A post looks the
 * queue up under the registry's lock, then stamps and appends the message under the queue's own
 * lock and wakes the reader.
 */
#include "performance/MessageQueue.h"

#include <atomic>
#include <deque>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "performance/Clock.h"

namespace sonvale {
namespace {

// Held by shared_ptr, so that a post which found the queue just before its thread ended still
// writes to live memory, though nobody reads that message.
struct Queue {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<ThreadMessage> messages;
};

struct Registry {
    std::mutex mutex;
    std::unordered_map<ThreadId, std::shared_ptr<Queue>> queues;
};

// Built on first use, so it exists for whichever thread comes first.
Registry& Queues() {
    static Registry registry;
    return registry;
}

std::atomic<ThreadId> lastThreadId{0};
std::atomic<std::uint64_t> lastSerial{0};
// A bare pointer: the clock must outlive its use here, or be replaced through SetMessageClock
// before it goes.
std::atomic<const Clock*> messageClock{nullptr};

ThreadId AllocateThreadId() {
    return lastThreadId.fetch_add(1) + 1;
}

// The calling thread's id and queue; the queue leaves the registry when the
// thread ends, so later posts to it fail instead of piling up.
struct ThisThread {
    ThreadId id = kNoThread;
    std::shared_ptr<Queue> queue;

    ~ThisThread() {
        if (queue) {
            Registry& registry = Queues();
            const std::lock_guard lock(registry.mutex);
            registry.queues.erase(id);
        }
    }
};

thread_local ThisThread thisThread;

Queue& OwnQueue() {
    // Only the owning thread sees `thisThread`, so this check needs no lock; the registry's is
    // taken once per thread, to add the entry.
    if (!thisThread.queue) {
        auto queue = std::make_shared<Queue>();
        Registry& registry = Queues();
        const std::lock_guard lock(registry.mutex);
        registry.queues[CurrentThreadId()] = queue;
        thisThread.queue = std::move(queue);
    }
    return *thisThread.queue;
}

std::int64_t MessageTime() {
    if (const Clock* clock = messageClock.load()) {
        return clock->NowMs();
    }
    // Without a clock, time counts from the first message stamped this way, which gets about 0.
    static const auto base = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 base)
        .count();
}

// A range of 0 to 0 lets every message through. Otherwise both ends count: 5 to 7 takes 5, 6 and
// 7.
bool Matches(const ThreadMessage& message, std::uint32_t first, std::uint32_t last) {
    return (first == 0 && last == 0) || (message.message >= first && message.message <= last);
}

}  // namespace

ThreadId CurrentThreadId() {
    if (thisThread.id == kNoThread) {
        thisThread.id = AllocateThreadId();
    }
    return thisThread.id;
}

void SetMessageClock(const Clock* clock) {
    messageClock.store(clock);
}

ThreadMessage StampMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    return ThreadMessage{message, wParam, lParam, MessageTime(), lastSerial.fetch_add(1) + 1};
}

bool PostThreadMessage(ThreadId thread, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
    std::shared_ptr<Queue> queue;
    {
        Registry& registry = Queues();
        const std::lock_guard lock(registry.mutex);
        const auto found = registry.queues.find(thread);
        if (found == registry.queues.end()) {
            return false;
        }
        // The registry's lock ends with this block, so posts to different threads delay each other
        // just for the lookup.
        queue = found->second;
    }
    {
        // Stamped under the queue's lock so that serials follow queue order.
        const std::lock_guard lock(queue->mutex);
        queue->messages.push_back(StampMessage(message, wParam, lParam));
    }
    queue->arrived.notify_all();
    return true;
}

// Takes the oldest match, which need not be at the front, and does not wait for one. `message` is
// left as it was when nothing matches.
bool PeekMessage(ThreadMessage& message, std::uint32_t first, std::uint32_t last, PeekMode mode) {
    Queue& queue = OwnQueue();
    const std::lock_guard lock(queue.mutex);
    for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
        if (Matches(*it, first, last)) {
            message = *it;
            if (mode == PeekMode::kRemove) {
                queue.messages.erase(it);
            }
            return true;
        }
    }
    return false;
}

void GetMessage(ThreadMessage& message) {
    Queue& queue = OwnQueue();
    std::unique_lock lock(queue.mutex);
    queue.arrived.wait(lock, [&] { return !queue.messages.empty(); });
    message = queue.messages.front();
    queue.messages.pop_front();
}

// Returns at once if something is already queued, even a message that an earlier peek left there,
// and removes nothing.
void WaitMessage() {
    Queue& queue = OwnQueue();
    std::unique_lock lock(queue.mutex);
    queue.arrived.wait(lock, [&] { return !queue.messages.empty(); });
}

// Searches the whole queue at each wake-up, so other messages neither end the wait nor are lost.
// Returns false when the deadline passes without a match.
bool WaitForMessageUntil(std::uint32_t number, std::chrono::steady_clock::time_point deadline) {
    Queue& queue = OwnQueue();
    std::unique_lock lock(queue.mutex);
    return queue.arrived.wait_until(lock, deadline, [&] {
        for (const ThreadMessage& message : queue.messages) {
            if (message.message == number) {
                return true;
            }
        }
        return false;
    });
}

void Event::Set() {
    const std::lock_guard lock(mutex_);
    set_ = true;
    // Notified under the lock: the waiter may destroy the event as soon as it wakes.
    signalled_.notify_one();
}

// Clears the flag on the way out, so the event can be used again. A Set that comes before the wait
// is not lost, but two before one wait count as one.
void Event::Wait() {
    std::unique_lock lock(mutex_);
    signalled_.wait(lock, [this] { return set_; });
    set_ = false;
}

bool StartMessageThread(std::thread& thread, ThreadId& id,
                        std::function<void(Event& started)> proc) {
    Event started;
    // Allocated before the thread exists, so that the caller and the thread agree on the id; the
    // thread stores it before `proc` can ask for it.
    const ThreadId newId = AllocateThreadId();
    try {
        thread = std::thread([&started, newId, proc = std::move(proc)] {
            thisThread.id = newId;
            proc(started);
        });
    } catch (const std::system_error&) {
        return false;
    }
    id = newId;
    // `started` lives on this stack, so the thread may not touch it after setting it. A `proc`
    // that never sets it blocks the caller for good.
    started.Wait();
    return true;
}

}  // namespace sonvale
