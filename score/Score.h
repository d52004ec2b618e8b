#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "score/Names.h"

namespace sonvale {

// The score of a piece: what every rendering reads (the drawing on screen and
// in the picture, the printed pages, the terminal text, MusicXML and the MIDI
// lyrics), computed once from the Song and its poem by MakeScore. It keeps the
// record's values as they are, odd ones included, so that each rendering can
// go on treating a damaged record the way it always has.

// A note of the piece: section, line and slot, as the record stores it.
struct NotePlace {
    int section = 0;
    int line = 0;
    int slot = 0;

    bool operator==(const NotePlace&) const = default;
};

// An exact count of beats, in lowest terms (denominator above 0).
struct Beats {
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;

    bool operator==(const Beats&) const = default;
};

// What one beat is. A classic piece counts time in units and knows no beat;
// its one yardstick is the short note of noteUnit units: a digit without dash
// in the drawing, a sixteenth in MusicXML. So it has the short note for its
// beat: a short note lasts 1 beat, a long note 2, a couplet's closing note 4,
// and each further whole beat is a dash. A singing piece is written in a real
// metre and says Quarter, with units per quarter note.
enum class BeatNote : std::uint8_t { ShortNote, Quarter };

struct BeatMeasure {
    BeatNote note = BeatNote::ShortNote;
    // 0 when the record gives none (a note unit of 0 or below).
    std::int32_t unitsPerBeat = 0;
};

// Bars. A classic piece has no metre: its bar lines stand at the ends of the
// verse lines, as the lines of ScoreSection say. A singing piece has bars of
// beatsPerBar quarters; each of its lines sounds `pickup` before a bar line.
struct Metre {
    std::int32_t beatsPerBar = 0;  // 0: no metre
    Beats pickup;                  // beats before the first bar line
    std::int32_t pickupUnits = 0;  // the same in units

    std::int64_t BarUnits(const BeatMeasure& beat) const {
        return std::int64_t{beatsPerBar} * beat.unitsPerBeat;
    }
};

// The character sung on a note.
struct NoteLyric {
    std::string text;  // one character, UTF-8
    ToneMark mark = ToneMark::Level;
    bool flagged = false;  // breaks a rule of the form
    bool rhyme = false;    // the last character of a rhyming line
};

// One note, in the order heard. Degree 0 is numbered notation's rest: the
// drawing shows its 0 and MusicXML writes a rest.
struct ScoreNote {
    NotePlace place;
    std::uint16_t pitch = 0;     // as stored
    int degree = 0;              // the low four bits, 0..15
    int octave = 0;              // the bits above, signed: -1, 0 or 1 in a composed piece
    std::int32_t units = 0;      // the stored duration; any value in a damaged record
    std::int64_t time = 0;       // units from the piece's first note to this one
    std::optional<Beats> beats;  // units in beats; none when the piece has no beat
    std::int32_t velocity = 0;
    std::int32_t chord = 0;  // the chord mark as stored, 0 for none
    // The character sung here: set on every note of a piece with a poem,
    // except a note that goes on singing the previous note's character.
    std::optional<NoteLyric> lyric;
    // A note sung on the previous note's character, under one slur (melisma).
    bool continuesSyllable = false;
    // The note that opens a bar, in a piece with a metre.
    bool startsBar = false;

    // Numbered notation's 0, a breath in a singing piece.
    bool IsRest() const { return degree == 0; }
    // Whether the notation can show the octave: -1, 0 or 1.
    bool OctaveShown() const { return octave >= -1 && octave <= 1; }
    // The digit drawn: the first of the degree's (10..15 show their 1).
    char Digit() const { return static_cast<char>('0' + (degree < 10 ? degree : 1)); }
    // Whole beats, truncated toward zero; 0 without a beat.
    std::int64_t WholeBeats() const { return beats ? beats->numerator / beats->denominator : 0; }
    // The chord the accompaniment plays, 1..7 (a mark above 7 plays as 1); 0 for none.
    int ChordRoot() const { return chord <= 0 ? 0 : chord <= 7 ? chord : 1; }
};

// A verse line: its notes in the order heard, then a bar line.
struct ScoreLine {
    std::vector<ScoreNote> notes;
};

// A section: one row of the drawing; it ends after its last line.
struct ScoreSection {
    std::vector<ScoreLine> lines;
};

struct ScoreHeader {
    std::int32_t pieceNumber = 0;
    std::string pieceTitle;  // 自动作曲第N首
    // Of a poem that fits the piece; empty otherwise, or when it gives none.
    std::string poemTitle;
    std::string poemAuthor;
    SongStyle style = SongStyle::kClassic;
    std::int32_t keyOffset = 0;  // as stored
    std::string keyName;         // KeyName
    std::string songbookKey;     // SongbookKeyName: 1=♭E where keyName says 1=#D
    std::int32_t form = 0;
    std::string formName;  // FormName
    std::int32_t noteUnit = 0;
    std::string rhythmName;  // RhythmName
    std::int32_t tempo = 0;
    std::string tempoText;  // TempoText
    // The speed the piece really plays at, in quarter notes per minute (a
    // classic piece's short note is a sixteenth); 0 when it plays in no time.
    double quarterTempo = 0;
    std::string modeName;  // 徵调式 for a singing piece; empty for a classic one

    // The metronome mark's number: ♩ = quarterTempo, rounded.
    std::int64_t TempoMark() const { return std::llround(quarterTempo); }
};

struct Score {
    ScoreHeader header;
    BeatMeasure beat;
    Metre metre;
    // Set to a poem that fits the piece: its characters are the lyrics.
    bool sung = false;
    std::vector<ScoreSection> sections;
};

// The score of `song`, with the characters of `poem` when it fits the piece
// (FittingPoem). Counts are clamped to the record's arrays, so a damaged
// record gives a bounded score.
Score MakeScore(const Song& song, const SongPoem* poem = nullptr);

// 《title》  author, either alone, or empty when the poem gives neither.
std::string PoemTitleLine(const ScoreHeader& header);

// The poem's title line, else `usual`.
std::string TitleLine(const ScoreHeader& header, std::string usual);

}  // namespace sonvale
