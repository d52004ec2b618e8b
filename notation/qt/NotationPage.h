#pragma once

#include <QRect>

class QPainter;

namespace sonvale {

class NotationView;
struct Song;

// The scale of a printed page: one drawing unit is 1/96 inch, as on the
// screen, shrunk so that a drawing of `width` x `height` units fits `page`
// (device pixels at `dpi`).
double PrintScale(int width, int height, const QRect& page, int dpi);

// The on-screen drawing of `song` as one page on any painter whose printable
// area is `page` (device pixels at `dpi`, origin at its top left). Like any
// drawing it sets the view's extents. Print, preview and PDF all draw this.
void DrawNotationPage(QPainter& painter, NotationView& view, const Song& song, const QRect& page,
                      int dpi);

}  // namespace sonvale
