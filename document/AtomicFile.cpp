#include "document/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string>

#include "i18n/Format.h"
#include "i18n/SystemError.h"

namespace sonvale {
namespace {

// `pattern` is a catalogue message with the path and the system's reason.
std::string Describe(std::string_view pattern, const std::string& path, int err) {
    return i18n::Tr(pattern, path, i18n::SystemError(err));
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Temporaries a signal handler may have to remove. A handler may only read
// plain memory and lock-free atomics, so each slot is a fixed buffer guarded
// by a state: 0 free, 1 being filled, 2 holding a path to remove.
struct CleanupSlot {
    std::atomic<int> state{0};
    char path[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);
constexpr int kCleanupSlots = 16;
CleanupSlot gCleanup[kCleanupSlots];

int ClaimCleanupSlot(const std::string& path) {
    if (path.size() >= PATH_MAX) {
        return -1;
    }
    for (int i = 0; i < kCleanupSlots; ++i) {
        int expected = 0;
        if (gCleanup[i].state.compare_exchange_strong(expected, 1)) {
            std::memcpy(gCleanup[i].path, path.c_str(), path.size() + 1);
            gCleanup[i].state.store(2, std::memory_order_release);
            return i;
        }
    }
    return -1;  // more writers than slots: those temporaries outlive a signal
}

void ReleaseCleanupSlot(int& slot) {
    if (slot >= 0) {
        gCleanup[slot].state.store(0, std::memory_order_release);
        slot = -1;
    }
}

extern "C" void RemoveTemporariesAndDie(int signal) {
    const int savedErrno = errno;
    for (CleanupSlot& slot : gCleanup) {
        if (slot.state.load(std::memory_order_acquire) == 2) {
            ::unlink(slot.path);
        }
    }
    errno = savedErrno;
    // SA_RESETHAND restored the default action; the signal stays blocked until
    // this handler returns, and then ends the process as it would have.
    ::raise(signal);
}

// The process that made a temporary of ours, from its name
// ".sonvale-PID-COUNTER-RANDOM.tmp"; 0 for any other name.
pid_t TemporaryOwner(std::string_view name) {
    constexpr std::string_view kPrefix = ".sonvale-";
    constexpr std::string_view kSuffix = ".tmp";
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
        return 0;
    }
    name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    long pid = 0;
    int dashes = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '-') {
            ++dashes;
        } else if (dashes < 2 ? !std::isdigit(static_cast<unsigned char>(c))
                              : !std::isxdigit(static_cast<unsigned char>(c))) {
            return 0;
        } else if (dashes == 0) {
            if (pid > 99'999'999) {
                return 0;
            }
            pid = pid * 10 + (c - '0');
        }
    }
    return dashes == 2 ? static_cast<pid_t>(pid) : 0;
}

// Whether process `pid` is gone. (One of the user's own that is alive, or
// another user's, which kill may not probe, keeps its temporary.)
bool Gone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes from `folder` the temporaries of our writers that a crash or
// SIGKILL left behind, so that they do not pile up, full-size, in the
// user's folder. Only the user's own are touched.
void RemoveOrphanedTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = TemporaryOwner(entry->d_name);
        struct stat info {};
        if (owner <= 0 || owner == self ||
            ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || !Gone(owner)) {
            continue;
        }
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// A name in `target`'s folder that no other writer is using. It does not grow
// with the target's name, which may already be as long as a name can be.
int CreateTemporary(const std::string& target, std::string& temp) {
    static std::atomic<unsigned> counter{0};
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "/.sonvale-%ld-%u-%08x.tmp", static_cast<long>(::getpid()),
                      counter.fetch_add(1), device());
        temp = FolderOf(target) + name;
        // 0666 lets the umask decide the permissions of a new file, as for any other.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool ResolveSymlinks(const std::string& path, std::string& resolved, std::string& error) {
    resolved = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(resolved.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return true;  // a missing final file is simply created
        }
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(resolved.c_str(), buffer, sizeof buffer - 1);
        if (n < 0) {
            error = Describe(i18n::Noop("cannot follow the link {}: {}"), path, errno);
            return false;
        }
        const std::string link(buffer, static_cast<std::size_t>(n));
        resolved = link.starts_with('/') ? link : FolderOf(resolved) + "/" + link;
    }
    error = Describe(i18n::Noop("cannot follow the link {}: {}"), path, ELOOP);
    return false;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void RemoveTemporariesOnSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
                (current.sa_flags & SA_SIGINFO) != 0) {
                continue;
            }
            struct sigaction action {};
            action.sa_handler = &RemoveTemporariesAndDie;
            sigemptyset(&action.sa_mask);
            action.sa_flags = static_cast<int>(SA_RESETHAND);
            ::sigaction(signal, &action, nullptr);
        }
    });
}

AtomicFileWriter::~AtomicFileWriter() {
    Discard();
}

void AtomicFileWriter::Cancel() {
    Discard();
}

void AtomicFileWriter::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        if (!temp_.empty()) {
            ::unlink(temp_.c_str());
        }
    }
    ReleaseCleanupSlot(cleanupSlot_);
}

bool AtomicFileWriter::Begin(const std::string& path, std::string& error) {
    Discard();
    path_ = path;
    temp_.clear();
    notice_.clear();
    replacing_ = false;
    if (path.empty()) {
        error = i18n::Tr("no file name given");
        return false;
    }
    return true;
}

bool AtomicFileWriter::Open(const std::string& path, std::string& error) {
    if (!Begin(path, error)) {
        return false;
    }
    struct stat info {};
    // Judged through every link first: /dev/stdout leads by links to "pipe:[...]",
    // which names no file, yet opening the link itself reaches the pipe.
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            error = i18n::Tr("cannot write {}: it is a folder", path);
            return false;
        }
        if (S_ISSOCK(info.st_mode)) {
            error = i18n::Tr("cannot write {}: it is a socket", path);
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            // A device or FIFO: write through; there is nothing to replace.
            fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd_ < 0) {
                error = Describe(i18n::Noop("cannot open {}: {}"), path, errno);
                return false;
            }
            return true;
        }
    }
    if (!ResolveSymlinks(path, target_, error)) {
        return false;
    }
    if (::stat(target_.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        replacing_ = true;
        replaced_ = info;
    }
    RemoveOrphanedTemporaries(FolderOf(target_));
    fd_ = CreateTemporary(target_, temp_);
    if (fd_ < 0) {
        error = Describe(i18n::Noop("cannot create a temporary file for {}: {}"), path, errno);
        temp_.clear();
        return false;
    }
    cleanupSlot_ = ClaimCleanupSlot(temp_);
    if (replacing_) {
        struct stat mine {};
        if (::fstat(fd_, &mine) == 0 &&
            (mine.st_uid != replaced_.st_uid || mine.st_gid != replaced_.st_gid) &&
            ::fchown(fd_, replaced_.st_uid, replaced_.st_gid) != 0) {
            // Keep at least the group when we belong to it.
            const bool groupKept = ::fchown(fd_, static_cast<uid_t>(-1), replaced_.st_gid) == 0;
            notice_ = groupKept ? i18n::Tr(
                                      "{}: the replaced file belonged to user {}; the new "
                                      "one belongs to you",
                                      path, replaced_.st_uid)
                                : i18n::Tr(
                                      "{}: the replaced file belonged to user {} and group "
                                      "{}; the new one belongs to you",
                                      path, replaced_.st_uid, replaced_.st_gid);
        }
        // After fchown, which clears set-id bits.
        ::fchmod(fd_, replaced_.st_mode & 07777);
    }
    return true;
}

bool AtomicFileWriter::OpenInPlace(const std::string& path, std::string& error) {
    if (!Begin(path, error)) {
        return false;
    }
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        error = i18n::Tr("cannot write {}: it is a folder", path);
        return false;
    }
    // O_TRUNC only on a regular file: a device or FIFO is written through.
    const bool regular = !exists || S_ISREG(info.st_mode);
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC | (regular ? O_TRUNC : 0),
                 0666);
    if (fd_ < 0) {
        error = Describe(i18n::Noop("cannot open {}: {}"), path, errno);
        return false;
    }
    return true;
}

bool AtomicFileWriter::Write(std::span<const std::uint8_t> bytes, std::string& error) {
    if (fd_ < 0) {
        error = i18n::Tr("cannot write {}: the file is not open", path_);
        return false;
    }
    if (!WriteAll(fd_, bytes)) {
        error = Describe(i18n::Noop("cannot write {}: {}"), path_, errno);
        Discard();
        return false;
    }
    return true;
}

bool AtomicFileWriter::Rewrite(std::uint64_t offset, std::span<const std::uint8_t> bytes,
                               std::string& error) {
    if (!CanRewrite()) {
        error = i18n::Tr("cannot write {}: the file is not open", path_);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = Describe(i18n::Noop("cannot write {}: {}"), path_, n == 0 ? EIO : errno);
            Discard();
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::Commit(std::string& error) {
    if (fd_ < 0) {
        error = i18n::Tr("cannot write {}: the file is not open", path_);
        return false;
    }
    if (temp_.empty()) {
        // Devices and FIFOs need not support fsync.
        const bool synced = ::fsync(fd_) == 0 || errno == EINVAL || errno == EROFS;
        const int err = errno;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        if (!synced || !closed) {
            error = Describe(i18n::Noop("cannot write {}: {}"), path_, synced ? errno : err);
            return false;
        }
        return true;
    }
    if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
        error = Describe(i18n::Noop("cannot write {}: {}"), path_, errno);
        fd_ = -1;
        ::unlink(temp_.c_str());
        ReleaseCleanupSlot(cleanupSlot_);
        return false;
    }
    fd_ = -1;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        error = Describe(i18n::Noop("cannot replace {}: {}"), path_, errno);
        ::unlink(temp_.c_str());
        ReleaseCleanupSlot(cleanupSlot_);
        return false;
    }
    ReleaseCleanupSlot(cleanupSlot_);
    // The rename itself lasts only once the folder is on disk.
    const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string& error) {
    AtomicFileWriter writer;
    return writer.Open(path, error) && writer.Write(bytes, error) && writer.Commit(error);
}

std::FILE* OpenRegularFile(const std::string& path, std::string& error) {
    // Without O_NONBLOCK, opening a FIFO waits until someone writes to it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = Describe(i18n::Noop("cannot open {}: {}"), path, errno);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = Describe(i18n::Noop("cannot read {}: {}"), path, errno);
        ::close(fd);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode)    ? i18n::Tr("cannot read {}: it is a folder", path)
                : S_ISFIFO(info.st_mode) ? i18n::Tr(
                                               "cannot read {}: it is a FIFO (named pipe), "
                                               "not a regular file",
                                               path)
                : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)
                    ? i18n::Tr("cannot read {}: it is a device, not a regular file", path)
                    : i18n::Tr("{} is not a regular file", path);
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        error = Describe(i18n::Noop("cannot open {}: {}"), path, errno);
        ::close(fd);
    }
    return file;
}

bool ReadWholeFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                   std::string& error) {
    std::FILE* file = OpenRegularFile(path, error);
    if (file == nullptr) {
        return false;
    }
    bytes.clear();
    std::uint8_t buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
        if (bytes.size() > limit) {
            std::fclose(file);
            error = i18n::Tr("{}: longer than {} bytes", path, limit);
            return false;
        }
    }
    const bool failed = std::ferror(file) != 0;
    const int err = errno;
    std::fclose(file);
    if (failed) {
        error = Describe(i18n::Noop("cannot read {}: {}"), path, err);
        return false;
    }
    return true;
}

}  // namespace sonvale
