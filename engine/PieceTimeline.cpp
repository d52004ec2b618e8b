/*
 * Walks a Song in sounding order, one slot per call. StartOfPiece gives the position, and NextStep
 * reads the slot there, turns it into a note with an optional chord, and moves the position on.
 * Moving to another line is a step of its own without sound, and running out of lines wraps to the
 * start and reports the piece's end, so a reader that plays once must stop at that step.
 */
#include "engine/PieceTimeline.h"

#include <algorithm>

#include "engine/Singing.h"
#include "engine/Song.h"

namespace sonvale {
namespace {

bool InArrays(std::int32_t section, std::int32_t line, std::int32_t slot) {
    return section >= 0 && section < kMaxSections && line >= 0 && line < kMaxLines && slot >= 0 &&
           slot < kMaxNotes;
}

std::int32_t Sections(const Song& song) {
    return std::clamp(song.sectionCount, 0, kMaxSections);
}

std::int32_t Lines(const Song& song, std::int32_t section) {
    return std::clamp(song.lineCount[section], 0, kMaxLines);
}

// The first slot of line 0 of the first section from `from` on that has lines.
bool FirstLineFrom(const Song& song, std::int32_t from, PiecePosition& position) {
    for (std::int32_t s = std::max(from, 0); s < Sections(song); ++s) {
        if (Lines(song, s) > 0) {
            // An empty line gives note -1, which NextStep takes as a line already done.
            position = PiecePosition{s, 0, song.noteCount[s][0] - 1};
            return true;
        }
    }
    return false;
}

}  // namespace

std::int64_t LiveUnitMicroseconds(const Song& song) {
    // At tempo 70 a classic unit is 6000 / 70 = 85, halved to 42 ms, hence 42000 microseconds.
    return song.style == SongStyle::kSinging ? SungUnitMicroseconds(song.tempo)
                                             : 1000 * LiveUnitMs(song.tempo);
}

std::int32_t UnitSecondsAtTempoOne(const Song& song) {
    return song.style == SongStyle::kSinging ? 60 / kSungQuarter : 3;
}

PiecePosition StartOfPiece(const Song& song) {
    PiecePosition start{0, 0, -1};
    FirstLineFrom(song, 0, start);
    return start;
}

TimelineStep NextStep(const Song& song, PiecePosition& position) {
    TimelineStep step;
    if (position.note < 0) {
        const std::int32_t s = position.section;
        const std::int32_t next = position.line + 1;
        // The range test on s must come first, because Lines indexes the Song's arrays with it.
        if (s >= 0 && s < Sections(song) && next < Lines(song, s)) {
            position = PiecePosition{s, next, song.noteCount[s][next] - 1};
        } else if (!FirstLineFrom(song, s + 1, position)) {
            // With no lines at all the start is {0, 0, -1}, so every further call reports the
            // piece's end again.
            position = StartOfPiece(song);
            step.kind = TimelineStep::Kind::kPieceEnd;
        }
        return step;
    }
    if (position.note >= kMaxNotes) {
        // Past the arrays: nothing but empty steps until slot 12, so skip them.
        position.note = kMaxNotes - 1;
        return step;
    }
    // This must be a copy: the position moves on next, while n has to keep naming the current
    // slot.
    const auto [s, l, n] = position;
    position.note -= 1;
    if (!InArrays(s, l, n) || song.noteCount[s][l] < 0) {
        return step;
    }
    step.kind = TimelineStep::Kind::kNote;
    const std::int32_t velocity = song.velocity[s][l][n];
    if (const std::int32_t mark = song.chord[s][l][n]; mark > 0) {
        // A mark above 7 sounds as chord 1.
        const auto& triad = chordTriads[mark <= 7 ? mark - 1 : 0];
        ChordStrike chord;
        for (std::size_t i = 0; i < chord.notes.size(); ++i) {
            // In a key with offset 0, mark 5 gives 48 + {7, 11, 14} = 55, 59, 62.
            chord.notes[i] = kChordBaseNote + song.keyOffset + triad[i];
        }
        // 0.8 times the melody's velocity, truncated toward zero.
        chord.velocity = static_cast<std::int32_t>(std::int64_t{4} * velocity / 5);
        step.chord = chord;
    }
    step.note = DegreeToMidiNote(song, song.pitch[s][l][n]);
    // The chord above took its loudness from the stored velocity, so it can still sound over a
    // silent melody.
    step.rest = song.style == SongStyle::kSinging && step.note == 0;
    step.velocity = step.rest ? 0 : velocity;
    step.units = std::max(song.duration[s][l][n], 0);
    step.tempo = std::max(song.tempo, 1);
    step.unitMicroseconds = LiveUnitMicroseconds(song);
    return step;
}

}  // namespace sonvale
