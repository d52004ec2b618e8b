/*
 * Turns pasted UTF-8 into the lines and stanzas of a PoemText, or into a TextProblem that says
 * what stopped it and where. The bytes become one UTF-32 string, the rows are views into it,
 * RecognisePoemShape empties or shortens the views that are not verse, and a last pass cuts what
 * remains into lines. The string must not change while the rows are in use, because error columns
 * come from their addresses. A failure can leave the result partly filled.
 */
#include "poetry/PoemText.h"

#include <optional>

#include "poetry/PoemShape.h"
#include "poetry/TextChars.h"
#include "poetry/ToneTable.h"
#include "score/Text.h"

namespace sonvale::poetry {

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

bool ParsePoemText(std::string_view utf8, PoemText& poem, TextProblem& problem) {
    poem = PoemText{};
    problem = TextProblem{};
    if (utf8.starts_with("\xFF\xFE") || utf8.starts_with("\xFE\xFF")) {
        problem = {TextError::Utf16, 0, 0};
        return false;
    }
    // Decoding first means a bad byte anywhere is reported, even after a long
    // line; a byte-order mark is skipped, and counted in the byte given.
    const std::size_t first = utf8.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    std::u32string text;
    text.reserve(utf8.size());
    for (std::size_t pos = first; pos < utf8.size();) {
        // Decoding moves pos, so the start of the character is kept as the byte offset to report.
        const std::size_t at = pos;
        const auto c = DecodeUtf8(utf8, pos);
        if (!c) {
            problem = {TextError::NotUtf8, at, 0};
            return false;
        }
        text += *c;
    }

    std::vector<std::u32string_view> rows;
    std::vector<std::size_t> rowStarts;  // for the column of a character in a message
    // The <= lets an empty text, or one that ends in a break, still yield a last empty row.
    for (std::size_t begin = 0; begin <= text.size();) {
        std::size_t end = begin;
        while (end < text.size() && !IsLineBreak(text[end])) {
            ++end;
        }
        rows.push_back(std::u32string_view(text).substr(begin, end - begin));
        rowStarts.push_back(begin);
        // CR LF counts as one break; as two it would put an empty row after each line and so make
        // every row a stanza.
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
    // Starts true so that the first verse row opens stanza 0.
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
                    // In "？！" the second mark finds no characters and lands here. The stanza test
                    // keeps a mark that opens a new stanza from closing the previous one.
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
                        // Starts from 13 and counts the current character again from i, so a line
                        // of 15 reports 15.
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
            } else if (!IsSpace(c) && !IsInlinePunctuation(c)) {
                // The row may have lost its numbering, so the column is measured from where it
                // began in the text: with two characters cut off, row[1] is column 4.
                const auto column = static_cast<std::size_t>(&row[i] - text.data()) - rowStarts[r];
                problem = {TextError::NotVerse, r + 1, column + 1, c};
                return false;
            }
        }
        // Closes a line that runs to the end of the row; after closing punctuation nothing is
        // pending and this changes nothing.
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
