#include "help/Icons.h"

#include <QFile>

namespace sonvale::help {

namespace {
QString OwnIconPath(const QString& name) {
    return QStringLiteral(":/icons/scalable/%1.svg").arg(name);
}
}  // namespace

QIcon OwnIcon(const QString& name) {
    const QString path = OwnIconPath(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QIcon ThemeIcon(const QString& name) {
    return QIcon::fromTheme(name, OwnIcon(name));
}

QIcon ApplicationIcon() {
    // The theme's "sonvale" is our own icon once installed; the resource covers the build tree.
    return QIcon::fromTheme(QStringLiteral("sonvale"), OwnIcon(QStringLiteral("sonvale")));
}

}  // namespace sonvale::help
