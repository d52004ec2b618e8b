#include "i18n/SystemError.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "i18n/Catalogue.h"

namespace sonvale::i18n {
namespace {

struct Known {
    int err;
    std::string_view text;  // as the C library says it, so English stays the system's own
};

constexpr Known kKnown[] = {
    {ENOENT, Noop("No such file or directory")},
    {EACCES, Noop("Permission denied")},
    {EPERM, Noop("Operation not permitted")},
    {EISDIR, Noop("Is a directory")},
    {ENOTDIR, Noop("Not a directory")},
    {ENOSPC, Noop("No space left on device")},
    {EDQUOT, Noop("Disk quota exceeded")},
    {EROFS, Noop("Read-only file system")},
    {ELOOP, Noop("Too many levels of symbolic links")},
    {ENAMETOOLONG, Noop("File name too long")},
    {EFBIG, Noop("File too large")},
    {EPIPE, Noop("Broken pipe")},
    {EIO, Noop("Input/output error")},
    {EBADF, Noop("Bad file descriptor")},
    {EXDEV, Noop("Invalid cross-device link")},
};

}  // namespace

std::string SystemError(int err) {
    // strerror() speaks the C locale, since the program never sets one.
    if (CurrentLanguage() != Language::English) {
        for (const Known& known : kKnown) {
            if (known.err == err) {
                return std::string(Translate(known.text));
            }
        }
    }
    return std::strerror(err);
}

}  // namespace sonvale::i18n
