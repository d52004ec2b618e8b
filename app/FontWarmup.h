#pragma once

namespace sonvale {

// Matches the fonts the window's first paint needs (the window's own and the
// notation's heading), for a thread beside the one that builds the window:
// font matching is shared between threads, so the window finds it done.
void WarmUpFonts();

}  // namespace sonvale
