#pragma once

#include <algorithm>
#include <array>

// The notation view's zoom, in percent: the steps Ctrl+= and Ctrl+− walk
// through, and the bounds any stored or computed value is held to.
namespace sonvale::zoom {

inline constexpr int kMinimum = 50;
inline constexpr int kMaximum = 400;
inline constexpr int kActual = 100;
inline constexpr std::array kSteps{50, 67, 80, 100, 125, 150, 200, 250, 300, 400};

// A value from the settings or elsewhere, held within the bounds.
constexpr int Clamp(int percent) {
    return std::clamp(percent, kMinimum, kMaximum);
}

// The next step above `percent`; the maximum stays.
constexpr int StepIn(int percent) {
    for (int step : kSteps) {
        if (step > percent) {
            return step;
        }
    }
    return kMaximum;
}

// The next step below `percent`; the minimum stays.
constexpr int StepOut(int percent) {
    for (auto it = kSteps.rbegin(); it != kSteps.rend(); ++it) {
        if (*it < percent) {
            return *it;
        }
    }
    return kMinimum;
}

}  // namespace sonvale::zoom
