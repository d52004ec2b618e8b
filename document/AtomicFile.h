#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace sonvale {

// Writes a file so that a failure never leaves a partial one behind. A regular
// file (or the file a symbolic link points to) is written to a temporary beside
// it and renamed into place on Commit, keeping the replaced file's permissions
// and, where the process may, its owner. A device or FIFO is written to
// directly, since renaming over it would replace the node itself. A writer
// destroyed without a successful Commit removes its temporary.
class AtomicFileWriter {
  public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool Open(const std::string& path, std::string& error);
    // For a log, which must be there as it grows and after a crash: a regular
    // file is emptied and written in place, not through a temporary.
    bool OpenInPlace(const std::string& path, std::string& error);
    bool Write(std::span<const std::uint8_t> bytes, std::string& error);
    // Whether bytes already written can be written over before Commit: only
    // in the temporary of a regular file.
    bool CanRewrite() const { return fd_ >= 0 && !temp_.empty(); }
    bool Rewrite(std::uint64_t offset, std::span<const std::uint8_t> bytes, std::string& error);
    bool Commit(std::string& error);
    // Drops what was written; the file named in Open is left as it was.
    void Cancel();

    // After Commit: a one-line note for the user when the replaced file could
    // not keep its owner; empty otherwise.
    const std::string& Notice() const { return notice_; }

  private:
    // Forgets any earlier file; false for an empty path.
    bool Begin(const std::string& path, std::string& error);
    void Discard();

    std::string path_;    // as the caller named it, for messages
    std::string target_;  // with symbolic links resolved
    std::string temp_;    // empty when writing straight to a device or FIFO
    int fd_ = -1;
    int cleanupSlot_ = -1;
    bool replacing_ = false;
    struct stat replaced_ {};
    std::string notice_;
};

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string& error);

// Follows symbolic links, relative ones from their own folder, to the path
// that a write would really change; the path itself when it is not a link.
bool ResolveSymlinks(const std::string& path, std::string& resolved, std::string& error);

// True when both paths exist and are the same file, through links or not.
bool SameFile(const std::string& a, const std::string& b);

// On SIGINT, SIGTERM and SIGHUP, removes the temporaries of writers still
// open, then dies of the signal as it would have (so the shell sees 130, 143
// or 129). Leaves a signal alone that the process already handles or ignores.
void RemoveTemporariesOnSignals();

// Opens `path` for reading when it is a regular file. A FIFO, device or
// folder is refused with the reason, at once: opening never waits for a
// writer. Null, with `error` set, when it cannot be read.
std::FILE* OpenRegularFile(const std::string& path, std::string& error);

// Fails, naming the limit, for a file longer than `limit` bytes, and as
// OpenRegularFile for anything but a regular file.
bool ReadWholeFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                   std::string& error);

}  // namespace sonvale
