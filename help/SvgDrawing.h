#pragma once

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace sonvale::help {

// An SVG drawn into a transparent square `side` pixels wide, as Qt's SVG icon
// engine draws one. The build's pictures of the icons and the icons drawn at
// other sizes while the program runs both come from here, so that they match.
inline QImage DrawnSvg(QSvgRenderer& renderer, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

}  // namespace sonvale::help
