#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "document/AtomicFile.h"

namespace sonvale::cli {

// Standard output for "-", else a file that appears only once complete (or a
// device or FIFO written straight through). A run stopped by SIGINT, SIGTERM
// or SIGHUP leaves no temporary behind.
class Output {
  public:
    bool Open(const std::string& path, std::string& error);
    // A log: a regular file is written in place as it grows (AtomicFileWriter::OpenInPlace).
    bool OpenLog(const std::string& path, std::string& error);
    bool Write(std::span<const std::uint8_t> bytes, std::string& error);
    // Writing over what was written: a file's, never standard output's.
    bool CanRewrite() const { return !toStdout_ && file_.CanRewrite(); }
    bool Rewrite(std::uint64_t offset, std::span<const std::uint8_t> bytes, std::string& error) {
        return file_.Rewrite(offset, bytes, error);
    }
    // Also prints, on standard error, a note the file writer left for the user.
    bool Finish(std::string& error);

  private:
    bool toStdout_ = false;
    AtomicFileWriter file_;
};

// Every write to standard output is checked, the final flush too, so that a
// full disk or a closed stream is a failure rather than a silent loss.
bool WriteStdout(std::string_view text, std::string& error);
bool FlushStdout(std::string& error);

// Throws UsageError when `output` would overwrite `input`, through links or not.
void RefuseSameFile(const std::string& input, const std::string& output);

}  // namespace sonvale::cli
