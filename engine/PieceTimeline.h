#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace sonvale {

struct Song;

// How a piece sounds, read by live playback and by the MIDI and audio export
// alike: which melody notes and chords sound, in which order, for how many
// time units and at which velocity. Readers step through a piece from a
// position; each step reads the Song afresh, so live playback hears a changed
// tempo or key at the next note. How long a unit lasts is the reader's choice.

// Semitones above the tonic of chords 1..7: the major scale's triads, root position.
inline constexpr std::int32_t chordTriads[7][3] = {
    {0, 4, 7}, {2, 5, 9}, {4, 7, 11}, {5, 9, 12}, {7, 11, 14}, {9, 12, 16}, {11, 14, 17},
};
inline constexpr std::int32_t kChordBaseNote = 48;  // the tonic in the octave below middle C

// The slot `note` of line `line` of section `section` sounds next. Slots count
// down in time order; -1 means the line is done.
struct PiecePosition {
    std::int32_t section = 0;
    std::int32_t line = 0;
    std::int32_t note = 0;
};

// A chord that starts at a note; the chord sounding until then ends there.
struct ChordStrike {
    std::array<std::int32_t, 3> notes{};
    std::int32_t velocity = 0;  // 0.8 times the note's, truncated; 0 or less sounds nothing
};

struct TimelineStep {
    enum class Kind {
        kNote,      // a melody note, perhaps with a chord
        kNothing,   // a slot that is not a note, or the move to the next line
        kPieceEnd,  // past the last note; the position is back at the start
    };
    Kind kind = Kind::kNothing;
    std::optional<ChordStrike> chord;
    std::int32_t note = 0;      // MIDI note of the melody (DegreeToMidiNote)
    std::int32_t velocity = 0;  // 0 or less sounds nothing
    std::int32_t units = 0;     // how long the note lasts, never negative
    std::int32_t tempo = 1;     // beats per minute at this note, at least 1
    // How long a unit lasts in live playback at this note (LiveUnitMicroseconds).
    std::int64_t unitMicroseconds = 0;
    // A singing piece's rest (or a pitch it cannot sound): no note is sent,
    // and its units pass in silence.
    bool rest = false;
};

// The first note of the piece: the first slot of the first line in use.
PiecePosition StartOfPiece(const Song& song);

// The step at `position`, which it moves on. A slot outside the Song's arrays,
// or of a line whose count is negative, sounds nothing; lines and sections
// beyond the counts are never reached.
TimelineStep NextStep(const Song& song, PiecePosition& position);

// Live playback's unit in whole milliseconds: 3000 / tempo, truncated twice.
constexpr std::int64_t LiveUnitMs(std::int32_t tempo) {
    return 6000 / (tempo < 1 ? 1 : tempo) / 2;
}

// Live playback's unit of `song`: LiveUnitMs of a classic piece, a sixteenth
// at ♩ = tempo of a singing one (SungUnitMicroseconds).
std::int64_t LiveUnitMicroseconds(const Song& song);

// The exports' exact unit: UnitSecondsAtTempoOne(song) / tempo seconds, 3 for
// a classic piece (3000 / tempo ms) and 15 for a singing one (a sixteenth).
std::int32_t UnitSecondsAtTempoOne(const Song& song);

}  // namespace sonvale
