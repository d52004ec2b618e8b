#pragma once

#include <optional>

namespace sonvale {

struct KeyLocks {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// The keyboard's lock states; nothing where the platform does not tell them
// (only the X11 platform does).
std::optional<KeyLocks> QueryKeyLocks();

}  // namespace sonvale
