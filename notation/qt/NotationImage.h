#pragma once

#include <QImage>
#include <QString>

namespace sonvale {

class NotationView;
struct Song;

// The view's image drawing at ImageWidth() x ImageHeight() pixels; a null
// image when it cannot be made. Needs a QGuiApplication for its text.
QImage RenderNotationImage(const NotationView& view, const Song* song);

// The chosen path with ".bmp" appended unless it already ends exactly in
// ".bmp" (so "a.BMP" becomes "a.BMP.bmp").
QString NotationImagePath(const QString& chosen);

// Writes the image drawing as a BMP file at NotationImagePath(chosen),
// replacing any file there. Writes through a temporary that is renamed into
// place, so a failure leaves no partial file; `error` then says why.
bool SaveNotationImage(const NotationView& view, const Song* song, const QString& chosen,
                       QString& error);

}  // namespace sonvale
