#pragma once

#include <mutex>
#include <utility>

#include "engine/Song.h"
#include "engine/SongPoem.h"

namespace sonvale {

// A piece and the poem it is set to (empty when it has none), taken together.
struct PieceCopy {
    Song song;
    SongPoem poem;
};

// The document's Song, the poem it is set to, and the lock that every thread
// takes to read or write them. Hold it only for a short read or write: never
// across a sleep or a post. While a poem is set, new pieces are its melodies.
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

    // The same with the poem, so the two never disagree.
    template <typename F>
    decltype(auto) ReadPiece(F&& read) const {
        const std::lock_guard lock(mutex_);
        return std::forward<F>(read)(static_cast<const Song&>(song_),
                                     static_cast<const SongPoem&>(poem_));
    }

    template <typename F>
    decltype(auto) WritePiece(F&& write) {
        const std::lock_guard lock(mutex_);
        return std::forward<F>(write)(song_, poem_);
    }

    Song Copy() const {
        const std::lock_guard lock(mutex_);
        return song_;
    }

    PieceCopy CopyPiece() const {
        const std::lock_guard lock(mutex_);
        return PieceCopy{song_, poem_};
    }

  private:
    mutable std::mutex mutex_;
    Song song_;
    SongPoem poem_;
};

}  // namespace sonvale
