#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Text on its way to the user's terminal (messages, help, the notation that
// `show` prints): never a control sequence, and in the locale's character set.
namespace sonvale::i18n {

// The character set of the locale (LC_ALL, LC_CTYPE, LANG), as iconv names it,
// when text must be converted from UTF-8 for it (GB18030, GBK ...); empty for
// UTF-8 and for the C locale, whose text passes as it is. Read from the name
// when the locale itself is not installed.
std::string LocaleCharset();
std::string CharsetOfLocaleName(std::string_view locale);

// `utf8` with every control character but a line break and a tab (ESC, CR,
// BEL, the C1 controls ...) replaced by U+FFFD, so that no text can move the
// cursor, retitle the window or change colours; then converted to `charset`
// (LocaleCharset() by default). A character the charset lacks becomes '?';
// bytes that are not UTF-8, such as a file name in the locale's own
// encoding, pass unchanged.
std::string ForTerminal(std::string_view utf8);
std::string ForTerminal(std::string_view utf8, const std::string& charset);

// Writes ForTerminal(text) to `stream`; false when the stream fails.
bool PrintText(std::FILE* stream, std::string_view text);
// The same with a line break after it.
bool PrintLine(std::FILE* stream, std::string_view text);

}  // namespace sonvale::i18n
