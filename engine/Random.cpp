/*
 * Keeps one generator per thread, so seeding one leaves the others untouched.
 */
#include "engine/Random.h"

namespace sonvale {
namespace {
thread_local Random threadRandom;
}

std::int32_t NextRandom() {
    return threadRandom.Next();
}

void SeedRandom(std::uint32_t seed) {
    threadRandom.Seed(seed);
}

}  // namespace sonvale
