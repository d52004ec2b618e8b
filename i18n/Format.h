#pragma once

#include <concepts>
#include <string>
#include <string_view>

#include "i18n/Catalogue.h"

namespace sonvale::i18n {

namespace detail {
inline std::string ToText(std::string_view text) {
    return std::string(text);
}
inline std::string ToText(const char* text) {
    return text;
}
inline std::string ToText(const std::string& text) {
    return text;
}
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char>) std::string ToText(T value) {
    return std::to_string(value);
}
std::string Substitute(std::string_view pattern, const std::string* args, std::size_t count);
}  // namespace detail

// Fills "{}" with the arguments in turn, "{0}" ... "{9}" with the one named,
// so that a translation may reorder them; "{{" and "}}" stand for braces.
template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return detail::Substitute(pattern, nullptr, 0);
    } else {
        const std::string texts[] = {detail::ToText(args)...};
        return detail::Substitute(pattern, texts, sizeof...(Args));
    }
}

// The translation of `msgid`, filled as Format() does.
template <class... Args>
std::string Tr(std::string_view msgid, const Args&... args) {
    return Format(Translate(msgid), args...);
}

}  // namespace sonvale::i18n
