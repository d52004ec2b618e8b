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
    // hicolor, the theme of a session without a desktop's own, holds programs'
    // icons, not actions'; reading its index alone takes milliseconds.
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QLatin1String("hicolor")) {
        return OwnIcon(name);
    }
    return QIcon::fromTheme(name, OwnIcon(name));
}

QIcon ApplicationIcon() {
    // The theme's "sonvale", once installed, is this same drawing.
    return OwnIcon(QStringLiteral("sonvale"));
}

}  // namespace sonvale::help
