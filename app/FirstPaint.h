#pragma once

#include <functional>

class QWidget;

namespace sonvale {

// Calls `then` once, when the first paint of `window` is done (the window and
// all its children, which paint after it in the same pass) and the display
// server has drawn it: what can wait for the window does not compete with
// the server while it draws it.
void AfterFirstPaint(QWidget* window, std::function<void()> then);

}  // namespace sonvale
