#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

#include "notation/Engraving.h"

namespace sonvale {

class NotationView;
struct Song;
struct SongPoem;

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

// How the picture shows a piece: a 歌唱 piece always as the engraved score,
// a 古法 piece as the numbered notation of old unless `engraved` asks for
// the engraved score too, as the window's 标准简谱 shows it.
struct PictureOptions {
    bool engraved = false;
    EngraveOptions engraving = {};  // the engraved score's tone marks and chords
};

// The image drawing (the same single page as the BMP) encoded in `format`;
// empty, with `error` saying why, when it cannot be made. Needs a
// QGuiApplication.
QByteArray EncodeNotationPicture(const NotationView& view, const Song* song, PictureFormat format,
                                 QString& error);

// The picture export: the notation of `song` with `poem` (drawn when it fits)
// in `format`. The notation of old is the image drawing, at the size a
// drawing as on screen gives it; the engraved score is the screen's,
// EngravedView::kPictureWidth wide with its margins, on white. Empty, with
// `error` saying why, when it cannot be made. Needs a QGuiApplication.
QByteArray NotationPicture(const Song& song, const SongPoem& poem, PictureFormat format,
                           QString& error, const PictureOptions& options = {});

// The same picture as an image (for the clipboard); null when it cannot be made.
QImage NotationPictureImage(const Song& song, const SongPoem& poem,
                            const PictureOptions& options = {});

}  // namespace sonvale
