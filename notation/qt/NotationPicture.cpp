#include "notation/qt/NotationPicture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include "engine/Song.h"
#include "notation/qt/NotationImage.h"
#include "notation/NotationText.h"
#include "notation/NotationView.h"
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

bool WriteSvg(const NotationView& view, const Song* song, QSaveFile& file) {
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    const QSize size(view.ImageWidth(), view.ImageHeight());
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QString::fromStdString(ImageTitle(song != nullptr ? song->pieceNumber : 0)));
    QPainter painter;
    if (!painter.begin(&svg)) {
        return false;
    }
    QPainterSurface surface(painter);
    view.DrawNotationImage(surface, song);
    return painter.end();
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

bool SaveNotationPicture(const NotationView& view, const Song* song, const PictureTarget& target,
                         QString& error) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        error = QStringLiteral("drawing text needs a QGuiApplication");
        return false;
    }
    if (target.format == PictureFormat::Bmp) {
        // The BMP keeps its own path rule, which target.path already follows.
        return SaveNotationImage(view, song, target.path, error);
    }
    QImage image;
    if (target.format == PictureFormat::Png) {
        image = RenderNotationImage(view, song);
        if (image.isNull()) {
            error = QStringLiteral("cannot make an image of %1 x %2 pixels")
                        .arg(view.ImageWidth())
                        .arg(view.ImageHeight());
            return false;
        }
    }
    QSaveFile file(target.path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = target.path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    const bool drawn =
        target.format == PictureFormat::Png ? image.save(&file, "PNG") : WriteSvg(view, song, file);
    if (!drawn) {
        file.cancelWriting();
        error = target.path + QStringLiteral(": the picture could not be encoded");
        return false;
    }
    if (!file.commit()) {
        error = target.path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

}  // namespace sonvale
