#pragma once

#include <functional>

namespace sonvale {

// Asks the display server to answer once it has handled everything the
// program has sent it so far (the window's latest picture among it). The
// function returned waits for that answer, on any thread, while the
// application lives; where the display is not an X server it returns at once.
std::function<void()> DisplayCaughtUp();

}  // namespace sonvale
