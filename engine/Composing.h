#pragma once

#include <cstdint>

namespace sonvale {
class Random;
}

// Small steps shared by the regular and the lyric forms.
namespace sonvale::composing {

// One draw: a degree of the pentatonic scale for a tone digit.
std::uint16_t DegreeForDigit(Random& random, std::int32_t digit);

// One draw mod 100, mapped through the rhythm weights to a pattern index.
int DrawRhythmIndex(Random& random);

// One draw, only when `noteUnit` is outside 2..8: replaces it by 2, 4 or 8.
void RepairNoteUnit(Random& random, std::int32_t& noteUnit);

}  // namespace sonvale::composing
