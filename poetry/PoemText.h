#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sonvale::poetry {

// The limits of the song record a poem is set into.
inline constexpr int kMaxSections = 16;
inline constexpr int kMaxSectionLines = 4;
inline constexpr int kMaxLineChars = 13;

struct TextLine {
    std::u32string chars;  // the Han characters only
    int stanza = 0;
    bool endsSentence = false;  // closed by 。？！；, not by a comma or a line break
};

struct PoemText {
    std::string title;   // trimmed, without 《》; empty when there is none
    std::string author;  // the poet's name, without a dynasty; empty when there is none
    // Rows of the text that are not verse (nor title nor poet), as written.
    std::vector<std::string> dropped;
    bool notesDropped = false;  // notes, a translation or a comment after the poem
    std::vector<TextLine> lines;
    int stanzaCount = 0;
};

enum class TextError {
    None,
    NotUtf8,      // detail: the byte offset in the text
    Utf16,        // the text starts with a UTF-16 byte-order mark
    NotVerse,     // detail: the 1-based row of the text, count: the column; codePoint
    NoHan,        // no Han character outside the title
    LineTooLong,  // detail: the 1-based line, count: its characters
    TooLong,      // more lines than any form fits into kMaxSections sections
};

struct TextProblem {
    TextError error = TextError::None;
    std::size_t detail = 0;
    std::size_t count = 0;
    char32_t codePoint = 0;
};

// Splits a poem's text into lines at punctuation, white space and line breaks,
// and into stanzas at blank lines, after taking out the title and poet lines,
// numbering and the notes after the poem (RecognisePoemShape). A verse row
// holds Han characters, punctuation and spaces only. Stops at the first broken
// limit, so time and memory stay within the size of what is read.
bool ParsePoemText(std::string_view utf8, PoemText& poem, TextProblem& problem);

}  // namespace sonvale::poetry
