#pragma once

#include <QString>
#include <QVariant>

// The window's file names beyond their conversion to and from bytes
// (notation/qt/FileNames.h, which keeps a byte that is not UTF-8 as a lone
// surrogate U+DC80..U+DCFF in the QString).
namespace sonvale {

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
