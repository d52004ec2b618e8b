#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>

namespace sonvale {

// Lines stamped with the timebase's serial, from several threads, written out
// in serial order as soon as every earlier one has come, so that a long run
// keeps only the few lines still waiting for an earlier one in memory.
class SerialLog {
  public:
    // Takes the text to append; false with a reason stops all later writes.
    using Sink = std::function<bool(std::string_view text, std::string& error)>;

    explicit SerialLog(Sink sink);

    // `line` without its newline. Serials start at 1, as the timebase's do.
    void Add(std::uint64_t serial, std::string line);

    // Writes what still waits, in order, past any serial that never came;
    // false with the first write's reason if one failed.
    bool Finish(std::string& error);

    // Waits until every line up to `serial` is written, at most `patience`;
    // false when it is not (or `stop` was requested).
    bool WaitUntilWritten(std::uint64_t serial, const std::stop_token& stop,
                          std::chrono::milliseconds patience);

    // Lines held back now, waiting for an earlier serial.
    std::size_t Waiting() const;

    // Whether a write failed; nothing more is written then.
    bool Failed() const;

    // Writes the lines in order so far now, rather than when a block is full:
    // a log read while it grows.
    void WriteOut();

  private:
    void Append(std::string_view line);
    void Flush();

    mutable std::mutex mutex_;
    std::condition_variable_any written_;
    Sink sink_;
    std::map<std::uint64_t, std::string> waiting_;
    std::uint64_t next_ = 1;
    std::string buffer_;
    std::string error_;
};

}  // namespace sonvale
