#include "engine/Random.h"

namespace sonvale {
namespace {
thread_local std::uint32_t state = 1;
}

std::int32_t NextRandom() {
    state = state * 214013u + 2531011u;
    return static_cast<std::int32_t>((state >> 16) & 32767u);
}

void SeedRandom(std::uint32_t seed) {
    state = seed;
}

}  // namespace sonvale
