/*
 * Encodes the notation of a song as BMP, PNG or SVG bytes, or renders it as a QImage.
 * NotationPicture and NotationPictureImage first draw a view into a recording, because its size is
 * known only after a drawing; EncodeNotationPicture takes the size from the view it is given. Size
 * and a callback that draws again then travel together as a Drawing, so the engraved and the
 * on-screen notation share the same encoders. The callback refers to the view and song without
 * owning them, so both must outlive it.
 */
#include "notation/qt/NotationPicture.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>
#include <functional>

#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "i18n/Format.h"
#include "notation/EngravedView.h"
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

// A picture to encode: its size, its SVG title and how to draw it.
struct Drawing {
    int width = 0;
    int height = 0;
    std::int32_t pieceNumber = 0;
    bool whiteBackground = false;  // the notation of old draws its own white page
    std::function<void(DrawingSurface&)> draw;
};

// Reads the extents now but draws later, so the view must not be drawn with another song in
// between. Without a song the piece number is 0.
Drawing ImageDrawing(const NotationView& view, const Song* song) {
    return {view.ImageWidth(), view.ImageHeight(), song != nullptr ? song->pieceNumber : 0, false,
            [&view, song](DrawingSurface& surface) { view.DrawNotationImage(surface, song); }};
}

QByteArray EncodeSvg(const Drawing& drawing) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    const QSize size(drawing.width, drawing.height);
    svg.setSize(size);
    // A view box equal to the size makes one drawing unit one pixel of the picture.
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QString::fromStdString(ImageTitle(drawing.pieceNumber)));
    QPainter painter;
    if (!painter.begin(&svg)) {
        return {};
    }
    if (drawing.whiteBackground) {
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    }
    QPainterSurface surface(painter);
    drawing.draw(surface);
    // QSvgGenerator writes the document out when painting ends, so the bytes are complete only
    // after end().
    return painter.end() ? bytes : QByteArray();
}

// An empty result comes with a message in `error`; on success `error` is left as it was.
QByteArray Encode(const Drawing& drawing, PictureFormat format, QString& error) {
    // The cast gives null both without an application and with a plain QCoreApplication.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        error = QString::fromStdString(i18n::Tr("drawing text needs a QGuiApplication"));
        return {};
    }
    // The same limit for every format: only damaged durations, or the
    // largest song engraved, come near it, and an SVG past it would be tens
    // of megabytes and metres wide.
    const int width = drawing.width;
    const int height = drawing.height;
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) {
        error = QString::fromStdString(
            i18n::Tr("cannot make an image of {} x {} pixels (each side must be 1 to {})", width,
                     height, kMaxImageSide));
        return {};
    }
    QByteArray bytes;
    if (format == PictureFormat::Svg) {
        bytes = EncodeSvg(drawing);
    } else {
        const QImage image = RenderImage(width, height, drawing.draw);
        if (!image.isNull()) {
            QBuffer buffer(&bytes);
            if (!buffer.open(QIODevice::WriteOnly) ||
                !image.save(&buffer, format == PictureFormat::Png ? "PNG" : "BMP")) {
                // Part of the file may already be in the buffer; clearing it turns a failed save
                // into the empty result reported below.
                bytes.clear();
            }
        }
    }
    if (bytes.isEmpty()) {
        error = QString::fromStdString(i18n::Tr("the picture could not be encoded"));
    }
    return bytes;
}

// Hands `use` the drawing of the picture of `song`, alive while it runs.
template <typename Use>
auto WithDrawing(const Song& song, const SongPoem& poem, const PictureOptions& options, Use use) {
    // The view lives in this call and the drawing points into it, so `use` must finish with the
    // drawing before it returns and must not keep it.
    if (options.engraved || song.style == SongStyle::kSinging) {
        EngravedView view;
        view.SetPoem(poem);
        view.SetOptions(options.engraving);
        RecordingSurface measure;  // the height follows the rows
        view.Draw(measure, &song, EngravedView::kPictureWidth);
        // Read after the recorded drawing, as the height is; the real drawing is then given the
        // same width as the picture.
        const int width = view.Width();
        return use(Drawing{
            width, view.Height(), song.pieceNumber, true,
            [&view, &song, width](DrawingSurface& surface) { view.Draw(surface, &song, width); }});
    }
    // The image takes its size from the extents of a drawing as on screen.
    NotationView view;
    view.SetPoem(poem);
    RecordingSurface screen;
    view.OnDraw(screen, &song);
    return use(ImageDrawing(view, &song));
}

}  // namespace

// A filter wins over the name: "tune.svg" with the PNG filter becomes "tune.svg.png". Without one
// the name decides: "tune.SVG" is an SVG and keeps its name, while a new "tune" falls through to
// BMP and becomes "tune.bmp".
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
    return Encode(ImageDrawing(view, song), format, error);
}

QByteArray NotationPicture(const Song& song, const SongPoem& poem, PictureFormat format,
                           QString& error, const PictureOptions& options) {
    return WithDrawing(song, poem, options,
                       [&](const Drawing& drawing) { return Encode(drawing, format, error); });
}

// Does not pass through Encode, so there is no message: a side out of range or an image that
// cannot be made comes back as a null QImage.
QImage NotationPictureImage(const Song& song, const SongPoem& poem, const PictureOptions& options) {
    return WithDrawing(song, poem, options, [](const Drawing& drawing) {
        return RenderImage(drawing.width, drawing.height, drawing.draw);
    });
}

}  // namespace sonvale
