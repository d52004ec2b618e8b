#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sonvale {

// The poem a piece is set to, kept beside the Song: one syllable per note,
// its sections, lines and characters in the Song's own shape. Lines hold
// their characters in reading order, so character i of a line of k sounds
// in slot k - 1 - i.
struct PoemSyllable {
    enum Tone : std::uint8_t { kLevel = 1, kOblique = 2 };  // the tone digit it is set by
    enum Mark : std::uint8_t {
        kTwoClass = 1,  // 多音, settled by the form or by usage
        kGuess = 2,     // a usual class that is no safe bet
        kFlagged = 4,   // breaks a rule of the form
        kRhyme = 8,     // the last character of a rhyming line
    };
    static constexpr std::uint8_t kAllMarks = 15;

    std::string text;  // one character, UTF-8
    std::uint8_t tone = kLevel;
    std::uint8_t marks = 0;
    char source = 't';  // t s f u c m as `tones` prints them, o for a class the user set

    bool Has(Mark mark) const { return (marks & mark) != 0; }
};

struct PoemVerse {
    std::vector<PoemSyllable> chars;
};

struct SongPoemSection {
    std::vector<PoemVerse> lines;
};

struct SongPoem {
    std::string title;
    std::string author;
    std::int32_t form = 7;  // 1..7, as the Song's form
    std::vector<SongPoemSection> sections;

    bool empty() const { return sections.empty(); }
};

}  // namespace sonvale
