#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace sonvale {

class Clock;

// Threads are addressed by id; 0 is never a thread, so posts to it are lost.
using ThreadId = std::uint32_t;
inline constexpr ThreadId kNoThread = 0;

struct ThreadMessage {
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::int64_t time = 0;     // milliseconds on the message clock when it was posted
    std::uint64_t serial = 0;  // order of every post in the process
};

// The calling thread's id; a thread that was not started by StartMessageThread
// gets one on its first call.
ThreadId CurrentThreadId();

// Clock that stamps every post; nullptr (the default) means a steady clock
// counting from the first stamp. The clock must outlive its use here.
void SetMessageClock(const Clock* clock);

// A message stamped as a post would stamp it, for messages that are handed on
// by other means (the piece-ready notice of a window).
ThreadMessage StampMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

// Queues a message for `thread` without waiting. False when the thread has no
// queue (never started, or already ended): the message is lost.
bool PostThreadMessage(ThreadId thread, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam);

// The calling thread's own queue. Every call creates the queue if it does not
// exist yet; it goes away with the thread.
enum class PeekMode { kKeep, kRemove };
// Takes (or with kKeep, copies) the oldest message numbered within
// [first, last]; first = last = 0 matches any message.
bool PeekMessage(ThreadMessage& message, std::uint32_t first, std::uint32_t last, PeekMode mode);
// Blocks until a message arrives and takes it.
void GetMessage(ThreadMessage& message);
// Blocks until the queue holds any message; takes none.
void WaitMessage();
// Blocks until `deadline` or until a message numbered `number` is queued;
// true when the message is there.
bool WaitForMessageUntil(std::uint32_t number, std::chrono::steady_clock::time_point deadline);

// An auto-reset event: Wait returns after a Set and clears it again.
class Event {
  public:
    void Set();
    void Wait();

  private:
    std::mutex mutex_;
    std::condition_variable signalled_;
    bool set_ = false;
};

// The start handshake: starts `proc` on a new thread and returns once the
// thread has signalled `started`, which it does when its queue exists. False
// when the thread could not be started.
bool StartMessageThread(std::thread& thread, ThreadId& id,
                        std::function<void(Event& started)> proc);

}  // namespace sonvale
