/*
 * Lays a song out as two lists of timed MIDI messages, melody and chords, in ticks from the
 * piece's start. One walk through the note slots, highest first, fills both. A melody note's
 * length moves the tick on, while a chord lasts until the next chord or the end of the piece.
 */
#include "document/PieceTimeline.h"

#include <algorithm>

#include "performance/PieceTimeline.h"

namespace sonvale {
namespace {

// MIDI keeps seven bits; the performer sends the low byte, so keep what a device would read.
std::uint8_t DataByte(std::int32_t value) {
    return static_cast<std::uint8_t>(value & 0x7F);
}

std::uint8_t Velocity(std::int32_t velocity) {
    return static_cast<std::uint8_t>(std::clamp(velocity, 0, 127));
}

}  // namespace

PieceTimeline BuildPieceTimeline(const Song& song, std::uint8_t melodyProgram) {
    PieceTimeline timeline;
    timeline.melody.push_back({0, 0xC0 | kMelodyChannel, DataByte(melodyProgram), 0});
    timeline.chords.push_back({0, 0xC0 | kChordChannel, 0, 0});
    std::uint8_t sounding[3] = {};
    bool chordOn = false;
    const auto release = [&](std::int64_t tick) {
        if (chordOn) {
            for (const std::uint8_t note : sounding) {
                timeline.chords.push_back({tick, 0x80 | kChordChannel, note, 0});
            }
            chordOn = false;
        }
    };

    std::int64_t tick = 0;
    for (int s = 0; s < std::min(song.sectionCount, kMaxSections); ++s) {
        for (int l = 0; l < std::min(song.lineCount[s], kMaxLines); ++l) {
            for (int n = std::min(song.noteCount[s][l], kMaxNotes) - 1; n >= 0; --n) {
                const std::int32_t velocity = song.velocity[s][l][n];
                if (const std::int32_t chord = song.chord[s][l][n]; chord > 0) {
                    // Must run before the loop below overwrites sounding, which still holds the
                    // notes to switch off.
                    release(tick);
                    const auto& triad = chordTriads[chord <= 7 ? chord - 1 : 0];
                    // The fraction is cut off, so velocity 1 gives 0: the melody note sounds, but
                    // its chord does not, and chordOn stays false.
                    const auto chordVelocity = static_cast<std::int32_t>(velocity * 0.8);
                    for (int i = 0; i < 3; ++i) {
                        // With keyOffset 2 and a triad step of 4 the note is 48 + 2 + 4 = 54.
                        sounding[i] = DataByte(48 + song.keyOffset + triad[i]);
                        if (chordVelocity > 0) {
                            timeline.chords.push_back(
                                {tick, 0x90 | kChordChannel, sounding[i], Velocity(chordVelocity)});
                        }
                    }
                    chordOn = chordVelocity > 0;
                }
                const std::uint8_t note = DataByte(DegreeToMidiNote(song, song.pitch[s][l][n]));
                // A negative duration counts as 0, so the tick cannot run backwards.
                const std::int64_t length = std::max(song.duration[s][l][n], 0);
                if (velocity > 0) {
                    timeline.melody.push_back(
                        {tick, 0x90 | kMelodyChannel, note, Velocity(velocity)});
                    // Pushed together with its note-on, yet the list stays in time order, because
                    // the next note starts no earlier than this tick.
                    timeline.melody.push_back({tick + length, 0x80 | kMelodyChannel, note, 0});
                }
                // Silent notes take their time too.
                tick += length;
            }
        }
    }
    release(tick);
    timeline.length = tick;
    return timeline;
}

}  // namespace sonvale
