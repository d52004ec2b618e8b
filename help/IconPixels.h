#pragma once

#include <QByteArray>
#include <QImage>

namespace sonvale::help {

// An icon's square picture as bare pixels: premultiplied R, G, B, A bytes,
// row after row, whatever the machine's byte order.
constexpr QImage::Format kIconPixelFormat = QImage::Format_RGBA8888_Premultiplied;

inline QByteArray IconPixels(const QImage& image) {
    const QImage square = image.convertToFormat(kIconPixelFormat);
    QByteArray pixels;
    for (int y = 0; y < square.height(); ++y) {
        pixels.append(reinterpret_cast<const char*>(square.constScanLine(y)),
                      static_cast<qsizetype>(square.width()) * 4);
    }
    return pixels;
}

// The picture `side` pixels wide held in `pixels`, or a null image where
// they are not one.
inline QImage IconFromPixels(const QByteArray& pixels, int side) {
    if (side <= 0 || pixels.size() != static_cast<qsizetype>(side) * side * 4) {
        return {};
    }
    // A copy: the image outlives the bytes it was read from.
    return QImage(reinterpret_cast<const uchar*>(pixels.constData()), side, side, side * 4,
                  kIconPixelFormat)
        .copy();
}

}  // namespace sonvale::help
