#include "notation/qt/NotationImage.h"

#include <sys/stat.h>

#include <QPainter>

#include "notation/NotationView.h"
#include "notation/qt/FileNames.h"
#include "notation/qt/QPainterSurface.h"

namespace sonvale {

QImage RenderImage(int width, int height, const std::function<void(DrawingSurface&)>& draw) {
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
    draw(surface);
    return image;
}

QImage RenderNotationImage(const NotationView& view, const Song* song) {
    return RenderImage(view.ImageWidth(), view.ImageHeight(),
                       [&](DrawingSurface& surface) { view.DrawNotationImage(surface, song); });
}

QString NotationImagePath(const QString& chosen) {
    static const QString kExtension = QStringLiteral(".bmp");
    // A device or FIFO (/dev/null, /dev/stdout, a named pipe) is the place
    // itself; so is a folder, which the writer then refuses rather than
    // writing beside it.
    struct stat info {};
    const bool special =
        ::stat(FileNameFromQString(chosen).c_str(), &info) == 0 && !S_ISREG(info.st_mode);
    return special || chosen.endsWith(kExtension, Qt::CaseInsensitive) ? chosen
                                                                       : chosen + kExtension;
}

}  // namespace sonvale
