#pragma once

#include <string_view>

// The translation catalogue of the Qt-free code. Source strings are English;
// the Chinese ones are compiled in from resources/translations/zh_CN.po, so
// nothing is read at run time and no locale needs to be installed.
namespace sonvale::i18n {

enum class Language { English, Chinese };

// The language gettext would pick from these variables (any may be null):
// LANGUAGE, a colon-separated list, counts unless the locale is C or POSIX;
// the locale is the first set of LC_ALL, LC_MESSAGES and LANG.
Language LanguageFor(const char* language, const char* lcAll, const char* lcMessages,
                     const char* lang);
Language LanguageFromEnvironment();

// The language of Translate(): the environment's until SetLanguage() is called.
Language CurrentLanguage();
void SetLanguage(Language language);

// The translation of `msgid`, or `msgid` itself when there is none. The view
// stays valid for the whole run and is null-terminated when `msgid` is.
std::string_view Translate(std::string_view msgid, Language language);
std::string_view Translate(std::string_view msgid);

// Marks a string for the catalogue where it is translated later, e.g. in a table.
constexpr std::string_view Noop(std::string_view msgid) {
    return msgid;
}

}  // namespace sonvale::i18n
