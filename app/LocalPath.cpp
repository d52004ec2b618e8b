#include "app/LocalPath.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

namespace sonvale {
namespace {

constexpr char16_t kKeptByte = 0xDC00;

bool IsKeptByte(QChar c) {
    return c.unicode() >= kKeptByte + 0x80 && c.unicode() <= kKeptByte + 0xFF;
}

bool HoldsKeptBytes(const QString& path) {
    return std::any_of(path.begin(), path.end(), IsKeptByte);
}

// The length of the well-formed UTF-8 sequence at `at`, or 0.
int Utf8Length(const QByteArray& bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) {
        return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0U;
    };
    const unsigned lead = byte(at);
    const auto continues = [&](qsizetype i, unsigned low = 0x80, unsigned high = 0xBF) {
        return byte(i) >= low && byte(i) <= high;
    };
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return continues(at + 1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // No overlong forms, no surrogates.
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return continues(at + 1, low, high) && continues(at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return continues(at + 1, low, high) && continues(at + 2) && continues(at + 3) ? 4 : 0;
    }
    return 0;
}

}  // namespace

QString PathFromLocal(const QByteArray& bytes) {
    if (QString decoded = QFile::decodeName(bytes); QFile::encodeName(decoded) == bytes) {
        return decoded;
    }
    QString path;
    qsizetype run = 0;  // where the well-formed text not yet added starts
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (const int length = Utf8Length(bytes, at); length > 0) {
            at += length;
            continue;
        }
        path += QFile::decodeName(bytes.mid(run, at - run));
        path += QChar(static_cast<char16_t>(kKeptByte + static_cast<unsigned char>(bytes[at])));
        run = ++at;
    }
    return path + QFile::decodeName(bytes.mid(run));
}

QByteArray LocalFromPath(const QString& path) {
    if (!HoldsKeptBytes(path)) {
        return QFile::encodeName(path);
    }
    QByteArray bytes;
    qsizetype run = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (IsKeptByte(path[i])) {
            bytes += QFile::encodeName(path.mid(run, i - run));
            bytes += static_cast<char>(path[i].unicode() - kKeptByte);
            run = i + 1;
        }
    }
    return bytes + QFile::encodeName(path.mid(run));
}

std::string LocalPath(const QString& path) {
    return LocalFromPath(path).toStdString();
}

QString DisplayPath(const QString& path) {
    QString shown = path;
    for (QChar& c : shown) {
        if (IsKeptByte(c)) {
            c = QChar::ReplacementCharacter;
        }
    }
    return shown;
}

QString AbsolutePath(const QString& path) {
    if (path.isEmpty()) {
        return path;
    }
    if (QDir::isAbsolutePath(path)) {
        return QDir::cleanPath(path);
    }
    // The working folder's own bytes: QDir::currentPath() would lose some.
    char folder[PATH_MAX];
    const QString base = ::getcwd(folder, sizeof folder) != nullptr
                             ? PathFromLocal(QByteArray(folder))
                             : QDir::currentPath();
    return QDir::cleanPath(base + QLatin1Char('/') + path);
}

bool PathExists(const QString& path) {
    struct stat info {};
    return ::lstat(LocalFromPath(path).constData(), &info) == 0;
}

QVariant PathSetting(const QString& path) {
    return HoldsKeptBytes(path) ? QVariant(LocalFromPath(path)) : QVariant(path);
}

QString PathFromSetting(const QVariant& value) {
    return value.typeId() == QMetaType::QByteArray ? PathFromLocal(value.toByteArray())
                                                   : value.toString();
}

}  // namespace sonvale
