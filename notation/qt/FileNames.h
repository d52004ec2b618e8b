#pragma once

#include <QString>
#include <string>
#include <string_view>

// File names are bytes, Qt's are text: every path crosses between the two
// here, so a name that is not UTF-8 (a GBK folder, "caf\xE9") is kept intact.
// A byte that is no part of well-formed UTF-8 stands in the QString as a lone
// low surrogate, U+DC80..U+DCFF, and turns back into that byte; every other
// name reads as QFile::decodeName reads it.
namespace sonvale {

QString FileNameToQString(std::string_view bytes);
std::string FileNameFromQString(const QString& name);

}  // namespace sonvale
