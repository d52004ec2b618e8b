#pragma once

#include <functional>

class QObject;

namespace sonvale {

// Calls `then` on the GUI thread once the display server has handled
// everything the program has sent it so far (the window's latest picture
// among it), without blocking meanwhile; where the display is not an X
// server, as soon as the event loop runs. Never once `context` is gone.
void AfterDisplayCaughtUp(QObject* context, std::function<void()> then);

}  // namespace sonvale
