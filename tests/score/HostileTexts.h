#pragma once

#include <string>
#include <vector>

// Texts a hostile or careless user may put in a title, an author or a
// character sung: what each writer must keep out of its format or escape.
namespace sonvale::test {

struct HostileText {
    const char* name;
    std::string text;
};

inline std::vector<HostileText> HostileTexts() {
    return {
        {"NUL", std::string("a\0b", 3)},
        {"ESC and an OSC title", "\x1B]0;owned\x07x"},
        {"a CSI sequence", "\x1B[2J\x1B[31mred"},
        {"a C1 CSI",
         "\xC2\x9B"
         "31mred"},
        {"DEL",
         "a\x7F"
         "b"},
        {"a line break", "a\nb"},
        {"CR and tab", "a\r\tb"},
        {"U+FFFF", "a\xEF\xBF\xBF"},
        {"U+FFFE",
         "\xEF\xBF\xBE"
         "b"},
        {"U+FDD0", "\xEF\xB7\x90"},
        {"XML specials", "&<>\"'&amp;]]>"},
        {"an emoji", "\xF0\x9F\x8C\x99"},
        {"a lone surrogate's bytes",
         "a\xED\xA0\x80"
         "b"},
        {"a stray byte",
         "a\xFF"
         "b"},
        {"an overlong slash", "\xC0\xAF"},
    };
}

}  // namespace sonvale::test
