#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "i18n/Format.h"

namespace sonvale {

namespace detail {
// Qt's texts fill a message as UTF-8; anything else as i18n::Format takes it.
inline std::string TrArg(const QString& text) {
    return text.toStdString();
}
template <class T>
const T& TrArg(const T& value) {
    return value;
}
}  // namespace detail

// A message of the catalogue in the window's language (Chinese), as Qt wants it.
template <class... Args>
QString Tr(std::string_view msgid, const Args&... args) {
    return QString::fromStdString(i18n::Tr(msgid, detail::TrArg(args)...));
}

}  // namespace sonvale
