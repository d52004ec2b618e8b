/*
 * Puts lines from several threads into serial order and hands them to the sink in blocks. Add
 * passes a line that is due to Append, which gathers text in buffer_ until Flush gives it to
 * sink_. Append and Flush rely on their caller holding mutex_, so the sink runs under the lock and
 * must not call back into the log.
 */
#include "performance/SerialLog.h"

#include <utility>

namespace sonvale {
namespace {
// Lines go out in blocks of about this size, not one write each.
constexpr std::size_t kBlock = 64 * 1024;
}  // namespace

SerialLog::SerialLog(Sink sink) : sink_(std::move(sink)) {}

void SerialLog::Add(std::uint64_t serial, std::string line) {
    const std::lock_guard lock(mutex_);
    if (serial != next_) {
        waiting_.emplace(serial, std::move(line));
        return;
    }
    Append(line);
    ++next_;
    for (auto first = waiting_.begin(); first != waiting_.end() && first->first == next_;
         first = waiting_.erase(first)) {
        Append(first->second);
        ++next_;
    }
    written_.notify_all();
}

bool SerialLog::WaitUntilWritten(std::uint64_t serial, const std::stop_token& stop,
                                 std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    return written_.wait_for(lock, stop, patience, [&] { return next_ > serial; });
}

bool SerialLog::Finish(std::string& error) {
    const std::lock_guard lock(mutex_);
    for (const auto& [serial, line] : waiting_) {
        Append(line);
    }
    waiting_.clear();
    Flush();
    error = error_;
    return error_.empty();
}

void SerialLog::WriteOut() {
    const std::lock_guard lock(mutex_);
    Flush();
}

bool SerialLog::Failed() const {
    const std::lock_guard lock(mutex_);
    return !error_.empty();
}

std::size_t SerialLog::Waiting() const {
    const std::lock_guard lock(mutex_);
    return waiting_.size();
}

void SerialLog::Append(std::string_view line) {
    buffer_ += line;
    buffer_ += '\n';
    if (buffer_.size() >= kBlock) {
        Flush();
    }
}

void SerialLog::Flush() {
    // After a failure the sink is not called again, yet the buffer is still emptied, so it cannot
    // grow.
    if (error_.empty() && !buffer_.empty() && !sink_(buffer_, error_) && error_.empty()) {
        error_ = "cannot write the log";
    }
    buffer_.clear();
}

}  // namespace sonvale
