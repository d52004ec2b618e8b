/*
 * Decodes, checks and cleans the UTF-8 text of a piece. CheckName and CleanText both step through
 * it with DecodeUtf8, which advances the position on success alone, and both ask IsForbiddenInText
 * about each code point. They differ in what follows: CheckName reports a fault, which
 * DescribeNameFault puts into words, while CleanText drops or replaces what it cannot keep and
 * encodes the rest again with AppendUtf8.
 */
#include "score/Text.h"

#include <cstdio>

#include "i18n/Format.h"

namespace sonvale {

// pos must lie inside the text, since the lead byte is read without a test; both loops below check
// that first.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        // minimum is the smallest code point that needs this many bytes. It catches overlong
        // forms: C0 80 decodes to 0, which is below 0x80.
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() - pos < length) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        // Each continuation byte adds six bits: E4 B8 80 goes from 4 to 0x138 to 0x4E00.
        value = (value << 6) | (next & 0x3F);
    }
    // A lead byte of F4 or above can carry a value past 0x10FFFF, so the upper bound needs its own
    // test.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    pos += length;
    return value;
}

// Encodes what it is given without checking it; a surrogate or a value past U+10FFFF must be
// filtered out by the caller, as CleanText does.
void AppendUtf8(std::string& out, char32_t c) {
    const auto put = [&](unsigned value) { out += static_cast<char>(value); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6)), put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12)), put(0x80 | ((c >> 6) & 0x3F)), put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18)), put(0x80 | ((c >> 12) & 0x3F)), put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

bool IsForbiddenInText(char32_t c) {
    // The mask ignores the lowest bit and the plane, so one comparison catches both U+FFFE and
    // U+FFFF and their like in higher planes, such as U+1FFFF.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF) ||
           (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE || c > 0x10FFFF;
}

bool IsHan(char32_t c) {
    return c == 0x3007 || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x2FA1F) ||
           (c >= 0x30000 && c <= 0x323AF);
}

NameFault CheckName(std::string_view utf8, std::size_t maxChars) {
    NameFault fault;
    std::size_t chars = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t at = pos;
        const auto c = DecodeUtf8(utf8, pos);
        if (!c) {
            return {.kind = NameFault::Kind::NotUtf8, .byte = at};
        }
        ++chars;
        // Keeps the first forbidden character but goes on decoding, because malformed bytes
        // further on take precedence. In "a", U+0001, "b" the fault is at byte 1, character 2.
        if (IsForbiddenInText(*c) && fault.kind == NameFault::Kind::None) {
            fault = {.kind = NameFault::Kind::Forbidden,
                     .byte = at,
                     .character = chars,
                     .codePoint = *c};
        }
    }
    if (fault.kind == NameFault::Kind::None && chars > maxChars) {
        return {.kind = NameFault::Kind::TooLong, .chars = chars};
    }
    return fault;
}

std::string CodePointName(char32_t c) {
    // Room for "U+", the eight hex digits a 32-bit value can need, and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

std::string DescribeNameFault(const NameFault& fault, NameField field) {
    const bool title = field == NameField::Title;
    switch (fault.kind) {
        case NameFault::Kind::None:
            break;
        case NameFault::Kind::NotUtf8:
            // Counted from 1, as a person counts the bytes of a name.
            return title ? i18n::Tr("the title is not UTF-8 (byte {})", fault.byte + 1)
                         : i18n::Tr("the author is not UTF-8 (byte {})", fault.byte + 1);
        case NameFault::Kind::TooLong:
            return title ? i18n::Tr("the title has {} characters; at most {} are allowed",
                                    fault.chars, kMaxNameChars)
                         : i18n::Tr("the author has {} characters; at most {} are allowed",
                                    fault.chars, kMaxNameChars);
        case NameFault::Kind::Forbidden:
            return title ? i18n::Tr(
                               "character {} of the title is {}, a control character or "
                               "noncharacter that no title may hold",
                               fault.character, CodePointName(fault.codePoint))
                         : i18n::Tr(
                               "character {} of the author is {}, a control character or "
                               "noncharacter that no author may hold",
                               fault.character, CodePointName(fault.codePoint));
    }
    return {};
}

std::string NameProblem(std::string_view utf8, NameField field) {
    // Checks with the default limit, the same kMaxNameChars that the message for TooLong prints.
    return DescribeNameFault(CheckName(utf8), field);
}

std::string CleanText(std::string_view text) {
    std::string out;
    // Enough for the whole result: a kept character encodes to its original length, and a replaced
    // one takes a single byte.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto c = DecodeUtf8(text, pos);
        if (!c) {
            // Skips one byte, not a whole sequence, so that a cut-off character does not swallow
            // what follows: "A", E4, "B" becomes "AB".
            ++pos;
        } else if (*c == U'\n' || *c == U'\r' || *c == U'\t') {
            out += ' ';
        } else if (!IsForbiddenInText(*c)) {
            AppendUtf8(out, *c);
        }
    }
    return out;
}

}  // namespace sonvale
