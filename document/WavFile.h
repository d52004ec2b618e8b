#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sonvale {

// The 44 bytes before the samples of a 16-bit stereo PCM WAV file of
// `frames` frames; false when they would not fit in its 32-bit sizes.
bool WavHeader(std::uint32_t sampleRate, std::uint64_t frames, std::vector<std::uint8_t>& header);

// The samples as the file holds them: 16-bit little-endian.
void AppendWavSamples(std::span<const std::int16_t> samples, std::vector<std::uint8_t>& out);

// A 16-bit stereo PCM WAV file of `samples`, interleaved left/right.
std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples,
                                    std::uint32_t sampleRate);

// Where a WAV file goes as it is made, so that none is held in memory whole.
class WavSink {
  public:
    virtual ~WavSink() = default;
    virtual bool Write(std::span<const std::uint8_t> bytes, std::string& error) = 0;
    // Whether what was written can be written over: a file, not a pipe.
    virtual bool CanRewrite() const = 0;
    virtual bool Rewrite(std::uint64_t offset, std::span<const std::uint8_t> bytes,
                         std::string& error) = 0;
};

}  // namespace sonvale
