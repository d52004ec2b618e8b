#include "notation/qt/NotationPicture.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>

#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "i18n/Format.h"
#include "notation/NotationText.h"
#include "notation/NotationView.h"
#include "notation/RecordingSurface.h"
#include "notation/qt/NotationImage.h"
#include "notation/qt/QPainterSurface.h"

namespace sonvale {

namespace {

QString Extension(PictureFormat format) {
    switch (format) {
        case PictureFormat::Png:
            return QStringLiteral(".png");
        case PictureFormat::Svg:
            return QStringLiteral(".svg");
        case PictureFormat::Bmp:
            break;
    }
    return QStringLiteral(".bmp");
}

QByteArray EncodeSvg(const NotationView& view, const Song* song) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    const QSize size(view.ImageWidth(), view.ImageHeight());
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QString::fromStdString(ImageTitle(song != nullptr ? song->pieceNumber : 0)));
    QPainter painter;
    if (!painter.begin(&svg)) {
        return {};
    }
    QPainterSurface surface(painter);
    view.DrawNotationImage(surface, song);
    return painter.end() ? bytes : QByteArray();
}

// The image takes its size from the extents of a drawing as on screen.
NotationView DrawnView(const Song& song, const SongPoem& poem) {
    NotationView view;
    view.SetPoem(poem);
    RecordingSurface screen;
    view.OnDraw(screen, &song);
    return view;
}

}  // namespace

PictureTarget PictureTargetFor(const QString& chosen, std::optional<PictureFormat> filter) {
    if (filter == PictureFormat::Bmp) {
        return {PictureFormat::Bmp, NotationImagePath(chosen)};
    }
    if (filter) {
        const QString extension = Extension(*filter);
        return {*filter,
                chosen.endsWith(extension, Qt::CaseInsensitive) ? chosen : chosen + extension};
    }
    for (const PictureFormat format : {PictureFormat::Png, PictureFormat::Svg}) {
        if (chosen.endsWith(Extension(format), Qt::CaseInsensitive)) {
            return {format, chosen};
        }
    }
    return {PictureFormat::Bmp, NotationImagePath(chosen)};
}

QByteArray EncodeNotationPicture(const NotationView& view, const Song* song, PictureFormat format,
                                 QString& error) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        error = QString::fromStdString(i18n::Tr("drawing text needs a QGuiApplication"));
        return {};
    }
    // The same limit for every format: only damaged durations come near it,
    // and an SVG past it would be tens of megabytes and metres wide.
    const int width = view.ImageWidth();
    const int height = view.ImageHeight();
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) {
        error = QString::fromStdString(
            i18n::Tr("cannot make an image of {} x {} pixels (each side must be 1 to {})", width,
                     height, kMaxImageSide));
        return {};
    }
    QByteArray bytes;
    if (format == PictureFormat::Svg) {
        bytes = EncodeSvg(view, song);
    } else {
        const QImage image = RenderNotationImage(view, song);
        if (image.isNull()) {
            bytes.clear();
        } else {
            QBuffer buffer(&bytes);
            if (!buffer.open(QIODevice::WriteOnly) ||
                !image.save(&buffer, format == PictureFormat::Png ? "PNG" : "BMP")) {
                bytes.clear();
            }
        }
    }
    if (bytes.isEmpty()) {
        error = QString::fromStdString(i18n::Tr("the picture could not be encoded"));
    }
    return bytes;
}

QByteArray NotationPicture(const Song& song, const SongPoem& poem, PictureFormat format,
                           QString& error) {
    return EncodeNotationPicture(DrawnView(song, poem), &song, format, error);
}

QImage NotationPictureImage(const Song& song, const SongPoem& poem) {
    return RenderNotationImage(DrawnView(song, poem), &song);
}

}  // namespace sonvale
