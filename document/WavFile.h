#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace sonvale {

// A 16-bit stereo PCM WAV file of `samples`, interleaved left/right.
std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples,
                                    std::uint32_t sampleRate);

}  // namespace sonvale
