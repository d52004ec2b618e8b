#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

namespace sonvale {

// A queue between threads: posting never waits for the reader, and the reader
// either waits for the next item or takes one only if there is one.
template <typename T>
class BlockingQueue {
  public:
    void Post(T item) {
        {
            const std::lock_guard lock(mutex_);
            items_.push_back(std::move(item));
        }
        ready_.notify_one();
    }

    // Posts the item that `make` returns, made under the queue's lock, so that
    // whatever it takes (a serial number) follows the order of the queue.
    template <typename Make>
    void PostMade(Make make) {
        {
            const std::lock_guard lock(mutex_);
            items_.push_back(make());
        }
        ready_.notify_one();
    }

    // Waits for the oldest item. Once `stop` is requested it still hands out
    // what is queued, then returns nothing instead of waiting.
    std::optional<T> Pop(const std::stop_token& stop) {
        std::unique_lock lock(mutex_);
        if (!ready_.wait(lock, stop, [this] { return !items_.empty(); })) {
            return std::nullopt;
        }
        return Take();
    }

    std::optional<T> TryPop() {
        const std::lock_guard lock(mutex_);
        if (items_.empty()) {
            return std::nullopt;
        }
        return Take();
    }

  private:
    T Take() {
        T item = std::move(items_.front());
        items_.pop_front();
        return item;
    }

    std::mutex mutex_;
    std::condition_variable_any ready_;
    std::deque<T> items_;
};

}  // namespace sonvale
