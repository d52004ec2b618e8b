#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <string>

// File names as the system keeps them: bytes, which need not be UTF-8. Qt 6
// takes them as UTF-8 (QFile::decodeName) and would lose any other byte; here
// such a byte is kept in the QString as one of the lone surrogates U+DC80 to
// U+DCFF, so that a name survives the way from the command line, a dialog or
// the settings to the file and back.
namespace sonvale {

// QFile::decodeName, keeping every byte.
QString PathFromLocal(const QByteArray& bytes);
// QFile::encodeName, giving back the bytes PathFromLocal kept.
QByteArray LocalFromPath(const QString& path);
// The same, for the Qt-free layers.
std::string LocalPath(const QString& path);

// The name for a person to read: a kept byte shows as U+FFFD.
QString DisplayPath(const QString& path);

// Absolute and without "." or "..", by the names alone (nothing is looked up).
QString AbsolutePath(const QString& path);

// Whether anything, of any kind, has that name.
bool PathExists(const QString& path);

// A name as a settings value: text, or its bytes when it holds kept bytes
// (QSettings would lose them); and back.
QVariant PathSetting(const QString& path);
QString PathFromSetting(const QVariant& value);

}  // namespace sonvale
