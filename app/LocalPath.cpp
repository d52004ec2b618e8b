/*
 * Converts file names between the forms the window needs: for reading, for opening and for the
 * settings. Bytes that are not UTF-8 survive in all but the displayed form.
 */
#include "app/LocalPath.h"

#include <QByteArray>
#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>

#include "notation/qt/FileNames.h"

namespace sonvale {
namespace {

bool IsKeptByte(QChar c) {
    return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF;
}

}  // namespace

// For display alone: the replaced bytes cannot be recovered, so the result may not name the file
// any more.
QString DisplayPath(const QString& path) {
    QString shown = path;
    std::replace_if(shown.begin(), shown.end(), IsKeptByte, QChar(QChar::ReplacementCharacter));
    return shown;
}

QString AbsolutePath(const QString& path) {
    // An empty path stays empty; joined to the folder it would name the folder itself.
    if (path.isEmpty()) {
        return path;
    }
    if (QDir::isAbsolutePath(path)) {
        return QDir::cleanPath(path);
    }
    // The working folder's own bytes: QDir::currentPath() would lose some.
    char folder[PATH_MAX];
    const QString base = ::getcwd(folder, sizeof folder) != nullptr ? FileNameToQString(folder)
                                                                    : QDir::currentPath();
    return QDir::cleanPath(base + QLatin1Char('/') + path);
}

bool PathExists(const QString& path) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link whose target is missing still exists here.
    return ::lstat(FileNameFromQString(path).c_str(), &info) == 0;
}

QVariant PathSetting(const QString& path) {
    return std::any_of(path.begin(), path.end(), IsKeptByte)
               ? QVariant(QByteArray::fromStdString(FileNameFromQString(path)))
               : QVariant(path);
}

QString PathFromSetting(const QVariant& value) {
    // The stored type tells the two forms apart.
    return value.typeId() == QMetaType::QByteArray
               ? FileNameToQString(value.toByteArray().toStdString())
               : value.toString();
}

}  // namespace sonvale
