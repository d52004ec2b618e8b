#pragma once

#include <atomic>
#include <cstdint>

namespace sonvale {

// What is re-chosen at each new piece: 1 = random. Written by the control
// panel, read on the performer's thread as it turns to the next piece; owned
// by the document.
struct Settings {
    std::atomic<std::int32_t> randomKey{1};     // key 0..11
    std::atomic<std::int32_t> randomForm{1};    // form 7 one time in three, else 1..7
    std::atomic<std::int32_t> randomRhythm{1};  // note unit 4 or 8
    std::atomic<std::int32_t> randomTempo{1};   // tempo 60, 70 or 80
    // The style of pieces composed from patterns (SongStyle); a poem's
    // melodies keep the style it was set in.
    std::atomic<std::int32_t> style{0};
    // The note unit the rhythm combo set (0: none), which a classic piece
    // takes back after singing ones, since those keep a unit of their own.
    std::atomic<std::int32_t> noteUnit{0};
};

}  // namespace sonvale
