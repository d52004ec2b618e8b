/*
 * Turns single random draws into a scale degree, a rhythm index or a usable note unit.
 */
#include "engine/Composing.h"

#include "engine/Random.h"
#include "engine/Tables.h"

namespace sonvale::composing {

std::uint16_t DegreeForDigit(Random& random, std::int32_t digit) {
    static constexpr std::uint16_t kPentatonic[5] = {1, 2, 3, 5, 6};
    // Digit 1 gives 5 or 6, digit 2 gives 1..3 and others any of the five; each case costs one
    // draw.
    switch (digit) {
        case 1:
            return static_cast<std::uint16_t>(random.Next() % 2 + 5);
        case 2:
            return static_cast<std::uint16_t>(random.Next() % 3 + 1);
        default:
            return kPentatonic[random.Next() % 5];
    }
}

int DrawRhythmIndex(Random& random) {
    const std::int32_t d = random.Next() % 100;
    std::int32_t sum = 0;
    for (int i = 0; i < 16; ++i) {
        // Running sum: weights of 10 and 20 would send 0..9 to index 0 and 10..29 to index 1.
        sum += tables::rhythmWeights[i];
        if (sum > d) {
            return i;
        }
    }
    return 15;  // unreachable: the weights add up to 100
}

void RepairNoteUnit(Random& random, std::int32_t& noteUnit) {
    if (noteUnit < 2 || noteUnit > 8) {
        static constexpr std::int32_t kUnits[3] = {2, 4, 8};
        noteUnit = kUnits[random.Next() % 3];
    }
}

}  // namespace sonvale::composing
