#pragma once

#include <cstdint>

namespace sonvale {

inline constexpr int kMaxSections = 16;
inline constexpr int kMaxLines = 4;
inline constexpr int kMaxNotes = 13;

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
};

// MIDI note of a degree in the song's key; 0 for anything but 1, 2, 3, 5, 6.
std::int32_t DegreeToMidiNote(const Song& song, std::uint32_t degree);

}  // namespace sonvale
