#include "notation/qt/NotationImage.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSaveFile>

#include "notation/NotationView.h"
#include "notation/qt/QPainterSurface.h"

namespace sonvale {

namespace {
// A composed piece needs under 8,000 pixels; only huge hand-written durations
// come near this, and it keeps the image to a few hundred megabytes.
constexpr int kMaxImageSide = 32767;
}  // namespace

QImage RenderNotationImage(const NotationView& view, const Song* song) {
    const int width = view.ImageWidth();
    const int height = view.ImageHeight();
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) {
        return {};
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    image.fill(Qt::white);
    QPainter painter(&image);
    QPainterSurface surface(painter);
    view.DrawNotationImage(surface, song);
    return image;
}

QString NotationImagePath(const QString& chosen) {
    static const QString kExtension = QStringLiteral(".bmp");
    return chosen.endsWith(kExtension, Qt::CaseSensitive) ? chosen : chosen + kExtension;
}

bool SaveNotationImage(const NotationView& view, const Song* song, const QString& chosen,
                       QString& error) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        error = QStringLiteral("drawing text needs a QGuiApplication");
        return false;
    }
    const QImage image = RenderNotationImage(view, song);
    if (image.isNull()) {
        error = QStringLiteral("cannot make an image of %1 x %2 pixels (each side must be 1 to %3)")
                    .arg(view.ImageWidth())
                    .arg(view.ImageHeight())
                    .arg(kMaxImageSide);
        return false;
    }
    const QString path = NotationImagePath(chosen);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    if (!image.save(&file, "BMP")) {
        file.cancelWriting();
        error = path + QStringLiteral(": the BMP could not be encoded");
        return false;
    }
    if (!file.commit()) {
        error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

}  // namespace sonvale
