#pragma once

#include <cstdint>

namespace sonvale::tables {

// Line types of the verse lines, one row per arrangement.
extern const std::int32_t quatrainArrangements[4][4];
extern const std::int32_t regulatedArrangements[4][8];

// Weighted rhythm patterns: bit n of a word makes slot n long.
extern const std::int32_t rhythmWeights[16];
extern const std::int32_t rhythmPatterns[16];
inline constexpr std::int32_t kRhythmPadding = 672;     // bits 5, 7 and 9: later slots alternate
inline constexpr std::int32_t kEvenRhythm = 1365;       // every other slot long, from slot 0
inline constexpr std::int32_t kEvenRhythmTriple = 585;  // slots 0, 3, 6, 9 long

// Tone words: base-3 digit n belongs to slot n; 0 free, 1 level, 2 oblique.
extern const std::int32_t tonePatterns[39][2];
inline std::int32_t ToneEntry(int k) {
    return tonePatterns[k / 2][k % 2];
}

// Harmony, indexed by chord or degree 1..7 (index 0 unused).
extern const std::int32_t chordsOfDegree[8][3];
extern const std::int32_t sharedTones[8][8];
extern const std::int32_t chordTransitions[8][8][3];
extern const std::int32_t fallbackChord[8];

}  // namespace sonvale::tables
