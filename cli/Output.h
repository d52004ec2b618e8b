#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "document/AtomicFile.h"

namespace sonvale::cli {

// Standard output for "-", else a file that appears only once complete.
class Output {
  public:
    bool Open(const std::string& path, std::string& error);
    bool Write(std::span<const std::uint8_t> bytes, std::string& error);
    bool Finish(std::string& error);

  private:
    bool toStdout_ = false;
    AtomicFileWriter file_;
};

}  // namespace sonvale::cli
