#pragma once

#include <mutex>
#include <utility>

#include "engine/Song.h"

namespace sonvale {

// The document's Song and the lock that every thread takes to read or write it.
// Hold it only for a short read or write: never across a sleep or a post.
class SharedSong {
  public:
    // Constructs the Song, which draws its form from the calling thread's generator.
    SharedSong() = default;
    SharedSong(const SharedSong&) = delete;
    SharedSong& operator=(const SharedSong&) = delete;

    template <typename F>
    decltype(auto) Read(F&& read) const {
        const std::lock_guard lock(mutex_);
        return std::forward<F>(read)(static_cast<const Song&>(song_));
    }

    template <typename F>
    decltype(auto) Write(F&& write) {
        const std::lock_guard lock(mutex_);
        return std::forward<F>(write)(song_);
    }

    Song Copy() const {
        const std::lock_guard lock(mutex_);
        return song_;
    }

  private:
    mutable std::mutex mutex_;
    Song song_;
};

}  // namespace sonvale
