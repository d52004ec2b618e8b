#include "poetry/PoemText.h"

#include <optional>

#include "poetry/PoemShape.h"
#include "poetry/TextChars.h"
#include "poetry/ToneTable.h"

namespace sonvale::poetry {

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
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (pos + length > text.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    pos += length;
    return value;
}

namespace {

bool HasHan(std::u32string_view line) {
    for (const char32_t c : line) {
        if (IsHan(c)) {
            return true;
        }
    }
    return false;
}

}  // namespace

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

bool ParsePoemText(std::string_view utf8, PoemText& poem, TextProblem& problem) {
    poem = PoemText{};
    problem = TextProblem{};
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF") {
        utf8.remove_prefix(3);
    }
    // Decoding first means a bad byte anywhere is reported, even after a long line.
    std::u32string text;
    text.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t at = pos;
        const auto c = DecodeUtf8(utf8, pos);
        if (!c) {
            problem = {TextError::NotUtf8, at, 0};
            return false;
        }
        text += *c;
    }

    std::vector<std::u32string_view> rows;
    for (std::size_t begin = 0; begin <= text.size();) {
        std::size_t end = begin;
        while (end < text.size() && !IsLineBreak(text[end])) {
            ++end;
        }
        rows.push_back(std::u32string_view(text).substr(begin, end - begin));
        if (end + 1 < text.size() && text[end] == U'\r' && text[end + 1] == U'\n') {
            ++end;
        }
        begin = end + 1;
    }

    PoemShape shape;
    RecognisePoemShape(rows, shape);
    const auto utf8Of = [](std::u32string_view part) {
        std::string out;
        for (const char32_t c : part) {
            AppendUtf8(out, c);
        }
        return out;
    };
    poem.title = utf8Of(shape.title);
    poem.author = utf8Of(shape.author);
    for (const std::u32string& row : shape.dropped) {
        poem.dropped.push_back(utf8Of(row));
    }
    poem.notesDropped = shape.notesDropped;

    // More lines than this fit no form's sections; stopping here bounds the work.
    constexpr std::size_t kMaxLines = kMaxSections * kMaxSectionLines;
    int stanza = -1;
    bool blankBefore = true;
    // A row without Han characters separates stanzas, as a blank one does.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (!HasHan(rows[r])) {
            blankBefore = true;
            continue;
        }
        if (blankBefore) {
            ++stanza;
            blankBefore = false;
        }
        TextLine line;
        line.stanza = stanza;
        const auto close = [&](bool sentence) {
            if (line.chars.empty()) {
                // Punctuation after punctuation still ends the sentence.
                if (sentence && !poem.lines.empty() && poem.lines.back().stanza == stanza) {
                    poem.lines.back().endsSentence = true;
                }
                return true;
            }
            line.endsSentence = sentence;
            if (poem.lines.size() == kMaxLines) {
                problem = {TextError::TooLong, 0, 0};
                return false;
            }
            poem.lines.push_back(line);
            line.chars.clear();
            line.endsSentence = false;
            return true;
        };
        const std::u32string_view row = rows[r];
        for (std::size_t i = 0; i < row.size(); ++i) {
            const char32_t c = row[i];
            if (IsHan(c)) {
                if (line.chars.size() == kMaxLineChars) {
                    // Count the whole line for the message, without keeping it.
                    std::size_t count = line.chars.size();
                    for (std::size_t j = i;
                         j < row.size() && !IsPunctuation(row[j]) && !IsSpace(row[j]); ++j) {
                        count += IsHan(row[j]) ? 1u : 0u;
                    }
                    problem = {TextError::LineTooLong, poem.lines.size() + 1, count};
                    return false;
                }
                line.chars += c;
            } else if (IsPunctuation(c) || (IsSpace(c) && !line.chars.empty())) {
                if (!close(IsSentenceEnd(c))) {
                    return false;
                }
            }
        }
        if (!close(false)) {
            return false;
        }
    }
    poem.stanzaCount = stanza + 1;
    if (poem.lines.empty()) {
        problem = {TextError::NoHan, 0, 0};
        return false;
    }
    return true;
}

}  // namespace sonvale::poetry
