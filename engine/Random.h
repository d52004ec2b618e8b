#pragma once

#include <cstdint>

namespace sonvale {

// Linear congruential generator with one state per thread, starting at 1.
std::int32_t NextRandom();
void SeedRandom(std::uint32_t seed);

}  // namespace sonvale
