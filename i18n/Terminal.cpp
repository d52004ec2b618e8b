/*
 * Turns UTF-8 text into what the user's terminal can show and writes it to a stream. Text first
 * loses its control characters, then goes through iconv if the locale's charset needs it. An empty
 * charset name means no conversion throughout, so the lookup helpers return it for UTF-8, ASCII
 * and unknown locales alike. The printing functions build on the conversion, which looks up the
 * locale's charset once per run.
 */
#include "i18n/Terminal.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdlib>

namespace sonvale::i18n {
namespace {

bool IsSet(const char* value) {
    return value != nullptr && *value != '\0';
}

// "UTF-8", "utf8" and "UTF_8" alike.
std::string Squeezed(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (c != '-' && c != '_') {
            // Upper-cased by hand, so the result does not depend on the locale.
            out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
    }
    return out;
}

// Charsets whose text is UTF-8 as it is, or ASCII, for which nothing is converted.
std::string Converted(std::string_view charset) {
    const std::string squeezed = Squeezed(charset);
    // ANSI_X3.4-1968 is how glibc names the C locale's ASCII.
    if (squeezed.empty() || squeezed == "UTF8" || squeezed == "ANSIX3.41968" ||
        squeezed == "ASCII" || squeezed == "USASCII") {
        return {};
    }
    return std::string(charset);
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t Utf8Length(std::string_view text) {
    // Unsigned, since a negative char would break the comparisons below. `text` must not be empty.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(0);
    std::size_t length = lead < 0x80             ? 1
                         : (lead & 0xE0) == 0xC0 ? 2
                         : (lead & 0xF0) == 0xE0 ? 3
                         : (lead & 0xF8) == 0xF0 ? 4
                                                 : 0;
    // Leads C0 and C1 could only start overlong forms, and those above F4 pass U+10FFFF. A
    // sequence cut off by the end of the text also gives 0.
    if (length == 0 || length > text.size() || (length == 2 && lead < 0xC2) ||
        (length == 4 && lead > 0xF4)) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
    }
    if (length == 3) {
        const unsigned second = byte(1);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0)) {
            return 0;  // overlong, or a surrogate
        }
    }
    if (length == 4) {
        const unsigned second = byte(1);
        // F0 80 would be overlong; F4 90 would start at U+110000, past the last code point.
        if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {
            return 0;
        }
    }
    return length;
}

// Control characters out, line breaks and tabs kept.
std::string WithoutControls(std::string_view text) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 ? c != '\n' && c != '\t' : c == 0x7F) {
            out += kReplacement;
            // C1 controls take two bytes in UTF-8, so both go for one replacement: C2 9B becomes a
            // single U+FFFD.
            ++i;
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out += kReplacement;  // a C1 control, U+0080..U+009F
            i += 2;
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

std::string Convert(std::string_view text, const std::string& charset) {
    const iconv_t converter = ::iconv_open(charset.c_str(), "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::string(text);  // a charset iconv does not know: better as it is
    }
    std::string out;
    char buffer[4096];
    std::size_t at = 0;
    while (at < text.size()) {
        // iconv takes a non-const pointer but never writes through it.
        char* in = const_cast<char*>(text.data() + at);
        std::size_t left = text.size() - at;
        char* put = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t done = ::iconv(converter, &in, &left, &put, &room);
        // Saved at once, because the append below may change errno.
        const int err = errno;
        out.append(buffer, static_cast<std::size_t>(put - buffer));
        // iconv lowers `left` by what it consumed, so this is the first byte not yet converted.
        at = text.size() - left;
        // E2BIG only means the buffer filled up; the next turn goes on with an empty one.
        if (done != static_cast<std::size_t>(-1) || err == E2BIG) {
            continue;
        }
        // A character the charset lacks, or a byte that is not UTF-8.
        const std::size_t length = Utf8Length(text.substr(at));
        if (length > 0) {
            out += '?';
            at += length;
        } else {
            // One byte at a time, so conversion resumes at the next byte that may start a
            // character.
            out += text[at];
            ++at;
        }
    }
    char* put = buffer;
    std::size_t room = sizeof buffer;
    ::iconv(converter, nullptr, nullptr, &put, &room);  // the final shift state
    out.append(buffer, static_cast<std::size_t>(put - buffer));
    ::iconv_close(converter);
    return out;
}

}  // namespace

std::string CharsetOfLocaleName(std::string_view locale) {
    const auto dot = locale.find('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    // Without an '@' the count is huge and substr() stops at the end. "de_DE.ISO-8859-15@euro" has
    // its dot at 5 and '@' at 17, which gives the 11 characters "ISO-8859-15".
    const std::string_view charset = locale.substr(dot + 1, locale.find('@') - (dot + 1));
    return Converted(charset);
}

std::string LocaleCharset() {
    static const std::string charset = [] {
        // newlocale() reads the environment without setting the program's own locale.
        if (const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
            locale != static_cast<locale_t>(nullptr)) {
            // Copied before freelocale(), as the string may belong to the locale.
            const std::string name = ::nl_langinfo_l(CODESET, locale);
            ::freelocale(locale);
            return Converted(name);
        }
        // Not installed: the name still says which charset the terminal expects.
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            // The first variable set and not empty decides, even when its value names no charset.
            if (const char* value = std::getenv(variable); IsSet(value)) {
                return CharsetOfLocaleName(value);
            }
        }
        return std::string();
    }();
    return charset;
}

std::string ForTerminal(std::string_view utf8, const std::string& charset) {
    // Controls go first, while the text is still UTF-8; a charset without U+FFFD then shows '?' in
    // its place.
    const std::string shown = WithoutControls(utf8);
    return charset.empty() ? shown : Convert(shown, charset);
}

std::string ForTerminal(std::string_view utf8) {
    return ForTerminal(utf8, LocaleCharset());
}

bool PrintText(std::FILE* stream, std::string_view text) {
    const std::string shown = ForTerminal(text);
    // Empty text writes nothing and counts as success.
    return std::fwrite(shown.data(), 1, shown.size(), stream) == shown.size();
}

bool PrintLine(std::FILE* stream, std::string_view text) {
    return PrintText(stream, text) && std::fputc('\n', stream) != EOF;
}

}  // namespace sonvale::i18n
