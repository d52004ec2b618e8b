#pragma once

#include <cstdint>

namespace sonvale {

inline constexpr int kMaxSections = 16;
inline constexpr int kMaxLines = 4;
inline constexpr int kMaxNotes = 13;

// How a piece is composed, and so what its lengths and tempo mean.
enum class SongStyle : std::int32_t {
    kClassic = 0,  // 古法: units of ⌊⌊6000 / tempo⌋ / 2⌋ ms, no metre
    kSinging = 1,  // 歌唱: a unit is a sixteenth, tempo is ♩ = tempo, bars of beatsPerBar
};

// The record of the current piece, as it is saved; the Composer fills it and
// the performer plays it. Within a line, slot 0 is the last note to sound and
// slot noteCount - 1 the first.
struct Song {
    // Draws the default form from the calling thread's generator (NextRandom).
    Song();

    std::int32_t pieceNumber = 0;
    std::uint16_t pitch[kMaxSections][kMaxLines][kMaxNotes] = {};
    std::int32_t duration[kMaxSections][kMaxLines][kMaxNotes] = {};
    std::int32_t velocity[kMaxSections][kMaxLines][kMaxNotes] = {};
    std::int32_t chord[kMaxSections][kMaxLines][kMaxNotes] = {};
    std::int32_t currentChord = 0;  // the finishing pass's running chord; 0 between pieces
    std::int32_t form = 0;
    std::int32_t variant = 0;
    std::int32_t anchorDegree = 0;
    std::int32_t sectionCount = 0;
    std::int32_t lineCount[kMaxSections] = {};
    std::int32_t noteCount[kMaxSections][kMaxLines] = {};
    // Where playback starts: the first note of a composed piece. The
    // generators also count their loops in them.
    std::int32_t cursorSection = 0;
    std::int32_t cursorLine = 0;
    std::int32_t cursorNote = 0;
    std::int32_t keyOffset = 0;
    std::int32_t mode = 0;
    std::int32_t tempo = 90;
    std::int32_t noteUnit = 4;

    // How the piece was composed, and what only singing pieces use; none of
    // it is in the plain saved record. In a singing piece a note of degree 0
    // is a rest (a breath), and anchorDegree is the mode's final (1 宫 2 商
    // 3 角 5 徵 6 羽), the degree the piece ends on.
    SongStyle style = SongStyle::kClassic;
    std::int32_t beatsPerBar = 0;  // singing: quarter beats per bar, 2 or 4
    std::int32_t pickup = 0;       // singing: units each line sounds before its first bar line
    // Singing: 1 where the note continues the syllable of the note before it
    // (a passing note sung on the same character); cleared by every composition.
    std::uint8_t melisma[kMaxSections][kMaxLines][kMaxNotes] = {};
};

// MIDI note of a degree in the song's key; 0 for anything but 1, 2, 3, 5, 6.
// A singing piece also sounds them an octave up or down (its octave marks).
std::int32_t DegreeToMidiNote(const Song& song, std::uint32_t degree);

// The slots of line (section, line) that start a syllable, in time order
// (every note of a classic piece; neither rests nor melisma notes of a
// singing one), and how many there are: a poem sets one character on each.
int SyllableSlots(const Song& song, int section, int line, int slots[kMaxNotes]);
int SyllableCount(const Song& song, int section, int line);

}  // namespace sonvale
