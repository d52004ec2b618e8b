#pragma once

#include <functional>

class QWidget;

namespace sonvale {

// Calls `then` once, when the first paint of `window` is done: the window and
// all its children, which paint after it in the same pass.
void AfterFirstPaint(QWidget* window, std::function<void()> then);

}  // namespace sonvale
