#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "notation/DrawingSurface.h"
#include "notation/ScoreBars.h"
#include "score/Score.h"

namespace sonvale {

// Numbered notation as songbooks print it, engraved from the score's bars
// for the page and for the screen alike: a digit per note with 减时线 (one
// underline for an eighth, two for a sixteenth, joined within a beat), 增时线
// (a dash per further beat), augmentation dots, octave dots above and below,
// ties and slurs as arcs, bar lines by measure with a double bar where a
// stanza and a final bar where the piece ends, the time signature where it
// changes, the characters centred under their notes and their tone marks
// under them, and the chords' names above the digits if asked for.
//
// A singing piece is cut at its beats: a note that crosses one is written
// as tied pieces, except a dotted quarter on the beat. A classic piece has
// no beat to cut at (its bars are its verse lines): its notes stay whole, and
// its underlines join notes in runs of up to a quarter counted from the
// bar's start (13/16 = 3 + 4 + 4 + 2), so that a long note is never cut.

struct EngraveOptions {
    bool toneMarks = true;    // under the characters, with the rhymes and flagged characters
    bool chordNames = false;  // above the digits
};

// The texts' faces.
inline constexpr const char* kEngravingFace = "Calibri";
inline constexpr const char* kSymbolFace = "DejaVu Sans";  // ○ ● ◐ and ♩, all of one face

// How wide a text drawn in a font of cell height `cell` may be at most: a
// Chinese character is a little under its cell, a digit or letter a little
// over half. The layout keeps texts this far apart, so no two touch.
int TextWidth(std::string_view text, int cell);

// `text` cut between characters so that it fits `width` at `cell` with an
// ellipsis after it.
std::string CutWithEllipsis(std::string text, int cell, int width);
// `text` whole when it fits `width` at `cell`, else cut as above.
std::string FittedText(std::string text, int cell, int width);

// Sizes in device dots, all from the digits' cell.
struct EngraveMetrics {
    int digitCell = 0;
    int digitWidth = 0;   // a digit's advance, about; its centre is half of it
    int noteAdvance = 0;  // from a digit to the next, or to a dash
    int dotAdvance = 0;   // room for an augmentation dot
    int barAdvance = 0;   // from a bar line to the next digit
    int lyricCell = 0;    // the characters' cell
    int markCell = 0;     // the tone marks' cell
    int chordCell = 0;    // the chord names' cell
    int textGap = 0;      // the least room between two characters or chord names
    int dotDiameter = 0;
    int penWidth = 0;
    int rowGap = 0;
};

EngraveMetrics MetricsFor(int digitCell, int penWidth);

// How far a final bar's heavy line reaches right of its bar line's place.
int FinalBarWidth(const EngraveMetrics& m);

// One digit of a row: a note, or a piece of a note cut at a bar line or a
// beat, with its dashes.
struct EngravedNote {
    ScoreNote note;  // a copy: the engraving outlives the score it was made from
    int x = 0;       // the digit's cell left
    int step = 0;    // from the digit to its first dash, and between dashes
    int underlines = 0;
    int dashes = 0;
    bool dotted = false;
    bool first = false;  // the note's first piece: it takes the character and the chord
    bool tieToNext = false;
    bool slurStarts = false;  // on the first piece
    bool slurStops = false;   // on the last piece
    int group = 0;            // underlines join within a group
};

enum class MarkKind : std::uint8_t { Bar, DoubleBar, FinalBar, Time };

// A bar line, or a time signature that changes.
struct EngravedMark {
    MarkKind kind = MarkKind::Bar;
    int x = 0;  // a bar line's x, a signature's left
    TimeSignature time;
};

struct EngravedRow {
    std::vector<EngravedNote> notes;
    std::vector<EngravedMark> marks;
    int width = 0;  // as drawn
};

struct Engraving {
    EngraveMetrics metrics;
    EngraveOptions options;
    bool lyrics = false;  // a band for the characters
    bool chords = false;  // a band for the chord names
    int rowWidth = 0;
    int rowHeight = 0;  // every row, its gap below included
    int digitTop = 0;   // the digits' cell top, from the row's top
    TimeSignature firstTime;
    std::int32_t keyOffset = 0;  // names the chords
    std::vector<EngravedRow> rows;
};

// The rows of `score`, `rowWidth` wide at most, digits of cell `digitCell`.
// Every section starts a row; a row ends before a verse line that would not
// fit, and a verse line wider than a row is cut at a bar line (at a beat or a
// note only when one bar is wider than the row).
Engraving Engrave(const Score& score, int rowWidth, int digitCell, int penWidth,
                  const EngraveOptions& options = {});

// Draws row `row` with its top-left corner at (left, top). The note at
// `sounding`, when given, is drawn in the highlight colour with its
// character; its digit's left and cell top are returned when it is drawn.
std::optional<std::pair<int, int>> DrawEngravedRow(DrawingSurface& surface,
                                                   const Engraving& engraving, std::size_t row,
                                                   int left, int top,
                                                   const NotePlace* sounding = nullptr);

// The title, the form and rhythm, the key with the mode, time signature and
// ♩=N on the left, and the credit lines (李白 词, 吟律坊 曲) on the right.
// A long title is set smaller, then wrapped to three lines at most, the last
// cut with "…"; a poet's name too long for its line is cut the same way.
int HeaderHeight(const Score& score, const Engraving& engraving, int width);
void DrawEngravedHeader(DrawingSurface& surface, const Score& score, const Engraving& engraving,
                        int left, int top, int width);

}  // namespace sonvale
