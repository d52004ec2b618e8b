#pragma once

#include <QString>
#include <string_view>

#include "i18n/Format.h"

namespace sonvale {

// A message of the catalogue in the window's language (Chinese), as Qt wants it.
template <class... Args>
QString Tr(std::string_view msgid, const Args&... args) {
    return QString::fromStdString(i18n::Tr(msgid, args...));
}

}  // namespace sonvale
