/*
 * Walks the piece's timeline once and writes it out as two lists of channel messages. One running
 * tick, moved on only by note steps, times both lists; a chord rings until the next chord step or
 * the end of the piece, a melody note for its own units.
 */
#include "engine/TimedEvents.h"

#include <algorithm>

#include "engine/PieceTimeline.h"

namespace sonvale {
namespace {

// A file keeps seven bits; live playback sends the low byte, so keep what a
// device would read.
std::uint8_t DataByte(std::int32_t value) {
    return static_cast<std::uint8_t>(value & 0x7F);
}

std::uint8_t Velocity(std::int32_t velocity) {
    // Clamped, not masked: 128 masked would become 0, and a note-on with velocity 0 means note
    // off.
    return static_cast<std::uint8_t>(std::clamp(velocity, 0, 127));
}

}  // namespace

PieceEvents CollectPieceEvents(const Song& song, std::uint8_t melodyProgram) {
    PieceEvents events;
    events.melody.push_back({0, 0xC0 | kMelodyChannel, DataByte(melodyProgram), 0});
    events.chords.push_back({0, 0xC0 | kChordChannel, 0, 0});
    std::uint8_t sounding[3] = {};
    bool chordOn = false;
    const auto release = [&](std::int64_t tick) {
        if (chordOn) {
            for (const std::uint8_t note : sounding) {
                events.chords.push_back({tick, 0x80 | kChordChannel, note, 0});
            }
            chordOn = false;
        }
    };

    std::int64_t tick = 0;
    std::int32_t notes = 0;
    PiecePosition position = StartOfPiece(song);
    for (TimelineStep step = NextStep(song, position); step.kind != TimelineStep::Kind::kPieceEnd;
         step = NextStep(song, position)) {
        if (step.kind != TimelineStep::Kind::kNote) {
            continue;
        }
        if (step.chord) {
            // The old chord's note-offs must precede the new note-ons at the same tick, or a tone
            // both chords share would be cut off at once.
            release(tick);
            // A chord without velocity sounds nothing, so there is nothing to release.
            chordOn = step.chord->velocity > 0;
            for (std::size_t i = 0; i < step.chord->notes.size(); ++i) {
                sounding[i] = DataByte(step.chord->notes[i]);
                if (chordOn) {
                    events.chords.push_back(
                        {tick, 0x90 | kChordChannel, sounding[i], Velocity(step.chord->velocity)});
                }
            }
        }
        if (step.velocity > 0) {
            const std::uint8_t note = DataByte(step.note);
            events.melody.push_back(
                {tick, 0x90 | kMelodyChannel, note, Velocity(step.velocity), notes});
            events.melody.push_back({tick + step.units, 0x80 | kMelodyChannel, note, 0});
        }
        // A silent note still takes its time and its number. Notes of 4 and 2 units start at ticks
        // 0 and 4, and length becomes 6.
        tick += step.units;
        ++notes;
    }
    release(tick);
    events.length = tick;
    return events;
}

}  // namespace sonvale
