#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace sonvale {

class NotationView;
struct Song;

enum class PictureFormat { Bmp, Png, Svg };

struct PictureTarget {
    PictureFormat format;
    QString path;
};

// The format and final path for a name the user chose. A name ending in
// ".png" or ".svg" (any case) gives that format; anything else is a BMP, with
// ".bmp" appended unless the name already ends exactly in ".bmp". A filter
// picked in a dialog wins over the name and appends its extension if missing.
PictureTarget PictureTargetFor(const QString& chosen,
                               std::optional<PictureFormat> filter = std::nullopt);

// The image drawing (the same single page as the BMP) encoded in `format`;
// empty, with `error` saying why, when it cannot be made. Needs a
// QGuiApplication.
QByteArray EncodeNotationPicture(const NotationView& view, const Song* song, PictureFormat format,
                                 QString& error);

// The same, written to the target's path by the safe-write rules (a temporary
// renamed into place; a device or FIFO written through).
bool SaveNotationPicture(const NotationView& view, const Song* song, const PictureTarget& target,
                         QString& error);

}  // namespace sonvale
