#pragma once

#include <cstdint>

namespace sonvale {

// The generator behind every random choice: a linear congruential generator
// whose draws are 0..32767. Its state is 1 until it is seeded.
class Random {
  public:
    explicit Random(std::uint32_t seed = 1) : state_(seed) {}

    std::int32_t Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<std::int32_t>((state_ >> 16) & 32767u);
    }
    void Seed(std::uint32_t seed) { state_ = seed; }

  private:
    std::uint32_t state_;
};

// The calling thread's own generator. Only a default-constructed Song draws
// from it (its form); composing and playing use a Random they are given.
std::int32_t NextRandom();
void SeedRandom(std::uint32_t seed);

}  // namespace sonvale
