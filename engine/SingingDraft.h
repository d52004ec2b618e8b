#pragma once

#include <cstdint>

#include "engine/Singing.h"
#include "engine/Song.h"

namespace sonvale {
class Random;
}

// The working plan of a singing piece: its characters with their lengths and
// pitches, built in steps (metre and rhythm, melody, passing notes) before
// the notes are written into the Song.
namespace sonvale::singing {

inline constexpr int kMaxSyllables = kMaxSections * kMaxLines * kMaxNotes;
inline constexpr int kMaxPassing = 2;
inline constexpr std::int32_t kPassingLength = 2;  // an eighth
inline constexpr std::int32_t kStrongUnits = 8;    // bar lines of 2/4, bar and half-bar of 4/4

struct Syllable {
    std::uint8_t tone = 1;  // the tone digit: 0 free, 1 平, 2 仄
    bool rhyme = false;
    bool entering = false;
    bool stop = false;                       // an even character before the line's last: 2+3, 2+2+3
    bool lineEnd = false;                    // the last of its line
    bool closing = false;                    // the last of its section
    std::int32_t start = 0;                  // units from the piece's first note
    std::int32_t length = 0;                 // units, its passing notes included
    std::int32_t pitch = 0;                  // semitones above the middle 1
    std::int32_t passing[kMaxPassing] = {};  // melisma notes after the first, kPassingLength each
    int passingCount = 0;
};

struct Line {
    int section = 0;
    int line = 0;
    int first = 0;  // its first syllable
    int count = 0;
    std::int32_t start = 0;
    std::int32_t rest = 0;  // the breath at its end
    bool upper = false;     // not its section's closing line
};

struct Draft {
    std::int32_t barUnits = 16;
    std::int32_t pickup = 0;
    std::int32_t finalDegree = 5;
    std::int32_t lowest = 0;  // the register, in semitones above the middle 1
    std::int32_t highest = 0;
    int sectionCount = 0;
    int lineCount = 0;
    Line lines[kMaxSections * kMaxLines];
    int syllableCount = 0;
    Syllable syllables[kMaxSyllables];

    // Where `time` falls on the bar grid, 0 on a bar line.
    std::int32_t Grid(std::int32_t time) const {
        const std::int32_t at = (time - pickup) % barUnits;
        return at < 0 ? at + barUnits : at;
    }
    bool Strong(std::int32_t time) const { return Grid(time) % kStrongUnits == 0; }
    // Slots a line has left for passing notes.
    static int FreeSlots(const Line& line) {
        return kMaxNotes - line.count - (line.rest > 0 ? 1 : 0);
    }
};

// The characters of `poem` laid out, unset.
void StartDraft(const SungPoem& poem, Draft& draft);

// Metre, pickup, then every character's length and every line's breath.
void PlanRhythm(Random& random, Draft& draft);

// The mode's final, the register, then a pitch for every character in its class.
void PlanMelody(Random& random, Draft& draft);

// Passing notes toward leaps and into each section's closing note.
void AddPassingNotes(Draft& draft);

// Writes the notes into `song` and adds the chords at bar lines and half-bars.
void WritePiece(Random& random, const Draft& draft, Song& song);

// Degree (1 2 3 5 6) and octave mark of a pitch, as the Song stores them.
std::uint16_t SongPitch(std::int32_t semitones);
// Semitones above the middle 1 of a pentatonic degree in the middle octave.
std::int32_t DegreeSemitones(std::int32_t degree);

}  // namespace sonvale::singing
