#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sonvale {

// Writes through a temporary beside the target and renames it into place on
// Commit, so a failure never leaves a partial file behind. A writer that is
// destroyed without a successful Commit removes its temporary.
class AtomicFileWriter {
  public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool Open(const std::string& path, std::string& error);
    bool Write(std::span<const std::uint8_t> bytes, std::string& error);
    bool Commit(std::string& error);

  private:
    void Discard();

    std::string path_;
    std::string temp_;
    int fd_ = -1;
};

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string& error);

// Fails, naming the limit, for a file longer than `limit` bytes.
bool ReadWholeFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                   std::string& error);

}  // namespace sonvale
