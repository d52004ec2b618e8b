#pragma once

#include <QImage>
#include <QString>
#include <functional>

namespace sonvale {

// The largest side of every picture format (BMP, PNG, SVG) in pixels. A
// composed piece needs under 8,000; only huge hand-written durations come
// near this, and it keeps the image to a few hundred megabytes.
inline constexpr int kMaxImageSide = 32767;

class DrawingSurface;
class NotationView;
struct Song;

// What `draw` draws on a white image of width x height pixels; a null image
// when a side is outside 1 to kMaxImageSide or it cannot be made.
QImage RenderImage(int width, int height, const std::function<void(DrawingSurface&)>& draw);

// The view's image drawing at ImageWidth() x ImageHeight() pixels; a null
// image when it cannot be made. Needs a QGuiApplication for its text.
QImage RenderNotationImage(const NotationView& view, const Song* song);

// The chosen path with ".bmp" appended unless it already ends in ".bmp" in any
// case (so "a.BMP" stays "a.BMP") or names an existing device, FIFO or folder.
QString NotationImagePath(const QString& chosen);

}  // namespace sonvale
