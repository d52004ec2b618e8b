#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/Song.h"

namespace sonvale::testing {

// A line's pitches in time order (the first heard first).
using LinePitches = std::vector<int>;
using SectionPitches = std::vector<LinePitches>;

// A piece built by hand; slots are filled in reverse, as the engine stores them.
inline Song MakePiece(const std::vector<SectionPitches>& sections, int anchorDegree = 5) {
    Song song;
    song.anchorDegree = anchorDegree;
    song.sectionCount = static_cast<int>(sections.size());
    for (int s = 0; s < song.sectionCount; ++s) {
        const SectionPitches& lines = sections[static_cast<std::size_t>(s)];
        song.lineCount[s] = static_cast<int>(lines.size());
        for (int l = 0; l < song.lineCount[s]; ++l) {
            const LinePitches& notes = lines[static_cast<std::size_t>(l)];
            const int n = static_cast<int>(notes.size());
            song.noteCount[s][l] = n;
            for (int i = 0; i < n; ++i) {
                song.pitch[s][l][n - 1 - i] =
                    static_cast<std::uint16_t>(notes[static_cast<std::size_t>(i)]);
                song.duration[s][l][n - 1 - i] = song.noteUnit;
                song.velocity[s][l][n - 1 - i] = 90;
            }
        }
    }
    return song;
}

// Calls `visit(s, l, n)` for every slot in use.
template <typename Visit>
void ForEachSlot(const Song& song, Visit visit) {
    for (int s = 0; s < song.sectionCount; ++s) {
        for (int l = 0; l < song.lineCount[s]; ++l) {
            for (int n = 0; n < song.noteCount[s][l]; ++n) {
                visit(s, l, n);
            }
        }
    }
}

// A note written by hand, in time order.
struct TestNote {
    std::uint16_t degree;
    std::int32_t duration;
    std::int32_t velocity = 90;
    std::int32_t chord = 0;
};

// Sections of lines of notes; the cursor is put on the first note to sound.
inline void SetPiece(Song& song, const std::vector<std::vector<std::vector<TestNote>>>& piece) {
    song.sectionCount = static_cast<std::int32_t>(piece.size());
    for (std::size_t s = 0; s < piece.size(); ++s) {
        song.lineCount[s] = static_cast<std::int32_t>(piece[s].size());
        for (std::size_t l = 0; l < piece[s].size(); ++l) {
            const auto& notes = piece[s][l];
            song.noteCount[s][l] = static_cast<std::int32_t>(notes.size());
            for (std::size_t i = 0; i < notes.size(); ++i) {
                const std::size_t slot = notes.size() - 1 - i;
                song.pitch[s][l][slot] = notes[i].degree;
                song.duration[s][l][slot] = notes[i].duration;
                song.velocity[s][l][slot] = notes[i].velocity;
                song.chord[s][l][slot] = notes[i].chord;
            }
        }
    }
    song.cursorSection = 0;
    song.cursorLine = 0;
    song.cursorNote = song.noteCount[0][0] - 1;
    song.currentChord = 0;
}

}  // namespace sonvale::testing
