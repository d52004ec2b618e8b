#pragma once

#include <cstdint>
#include <vector>

#include "engine/Song.h"

namespace sonvale {

// One channel message of a piece, at a time in the piece's own units.
struct TimedEvent {
    std::int64_t tick = 0;
    std::uint8_t status = 0;  // 0x80 note off, 0x90 note on, 0xC0 program change, plus channel
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    // A melody note-on's note: the piece's notes counted in time order from 0.
    std::int32_t note = -1;
};

inline constexpr std::uint8_t kMelodyChannel = 1;
inline constexpr std::uint8_t kChordChannel = 2;

// The piece once through as its timeline (engine/PieceTimeline.h) says it
// sounds, as messages for a file or an offline render: the melody on channel 1
// after a program change to `melodyProgram`, the chords on channel 2 (program
// 0). A tick is one time unit; how long that lasts is the reader's business.
struct PieceEvents {
    std::vector<TimedEvent> melody;
    std::vector<TimedEvent> chords;
    std::int64_t length = 0;  // the end of the last note, in units
};

PieceEvents CollectPieceEvents(const Song& song, std::uint8_t melodyProgram);

}  // namespace sonvale
