#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Song.h"

namespace sonvale {

enum class Tone : std::uint8_t { Level, Oblique };  // 平, 仄

// Where a character's class came from; the letters are those of `tones --json`
// and of the song file.
enum class Source : char {
    Table = 't',       // the 平水韵 table
    Simplified = 's',  // the table, through another spelling (simplified, variant)
    Form = 'f',        // a two-class character decided by the template
    Usage = 'u',       // a two-class character's usual class in verse
    Cantonese = 'c',
    Mandarin = 'm',
    User = 'o',  // set by the reader
};

// One character of a poem, sung on one note.
struct PoemSyllable {
    std::string text;  // one character, UTF-8
    Tone tone = Tone::Level;
    Source source = Source::Table;
    bool twoClass = false;  // 多音
    bool guess = false;     // a usual class that is no safe bet
    bool flagged = false;   // breaks a rule of the form
    bool rhyme = false;     // the last character of a rhyming line
    // An entering tone (入声), which a singing setting clips. The reading sets
    // it; a song file does not keep it, so whoever reads a poem from a file
    // marks it again from the characters (poetry::RestoreReading).
    bool entering = false;

    // A character of two classes that the form or usage settled (◐).
    bool Settled() const { return twoClass && (source == Source::Form || source == Source::Usage); }

    bool operator==(const PoemSyllable&) const = default;
};

// Lines hold their characters in reading order, so character i of a line of
// k sounds in slot k - 1 - i.
struct PoemVerse {
    std::vector<PoemSyllable> chars;

    bool operator==(const PoemVerse&) const = default;
};

struct SongPoemSection {
    std::vector<PoemVerse> lines;

    bool operator==(const SongPoemSection&) const = default;
};

// The poem a piece is set to, kept beside the Song in the Song's own shape:
// one syllable per note.
struct SongPoem {
    std::string title;
    std::string author;
    std::int32_t form = 7;  // 1..7, as the Song's form
    // A quatrain read as a 古绝. Like PoemSyllable::entering, the reading sets
    // it and a song file does not keep it (poetry::RestoreReading).
    bool ancient = false;
    std::vector<SongPoemSection> sections;

    bool empty() const { return sections.empty(); }
    bool operator==(const SongPoem&) const = default;
};

// A poem the record can hold: form 1..7, 1..16 sections of 1..4 lines of
// 1..13 characters.
bool PoemFitsSong(const SongPoem& poem);

// Whether `poem` has the piece's sections and lines and one character for
// each syllable the piece sings (SyllableCount). Every reader and writer of a
// poem beside a piece asks this; an empty poem fits no piece.
bool PoemFitsPiece(const Song& song, const SongPoem& poem);

// `poem` when it fits the piece, else null.
const SongPoem* FittingPoem(const Song& song, const SongPoem* poem);

}  // namespace sonvale
