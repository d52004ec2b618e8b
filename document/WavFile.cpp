/*
 * Builds a WAV file as a fixed header followed by little-endian samples. The two parts are
 * separate functions, so samples can be appended in pieces once the frame count is known, and
 * EncodeWav joins them in memory.
 */
#include "document/WavFile.h"

#include <limits>

namespace sonvale {
namespace {

constexpr std::uint32_t kChannels = 2;
constexpr std::uint32_t kBytesPerSample = 2;
constexpr std::uint64_t kHeaderBytes = 44;

void PutLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

}  // namespace

bool WavHeader(std::uint32_t sampleRate, std::uint64_t frames, std::vector<std::uint8_t>& header) {
    const std::uint64_t dataBytes = frames * kChannels * kBytesPerSample;
    // The frame test comes first because the product could wrap: 2^62 frames would give 0 data
    // bytes and pass. The RIFF size is 36 plus the data, so the data may be at most 4294967259
    // bytes.
    if (frames > std::numeric_limits<std::uint32_t>::max() ||
        dataBytes > std::numeric_limits<std::uint32_t>::max() - (kHeaderBytes - 8)) {
        return false;
    }
    header = {'R', 'I', 'F', 'F'};
    PutLittle(header, static_cast<std::uint32_t>(kHeaderBytes - 8 + dataBytes), 4);
    header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLittle(header, 16, 4);
    PutLittle(header, 1, 2);  // PCM
    PutLittle(header, kChannels, 2);
    PutLittle(header, sampleRate, 4);
    // Bytes per second: 44100 frames of 4 bytes give 176400.
    PutLittle(header, sampleRate * kChannels * kBytesPerSample, 4);
    PutLittle(header, kChannels * kBytesPerSample, 2);
    PutLittle(header, 16, 2);
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    PutLittle(header, static_cast<std::uint32_t>(dataBytes), 4);
    return true;
}

void AppendWavSamples(std::span<const std::int16_t> samples, std::vector<std::uint8_t>& out) {
    for (const std::int16_t sample : samples) {
        // The cast keeps the two's complement bits, so -2 is written as FE FF.
        PutLittle(out, static_cast<std::uint16_t>(sample), 2);
    }
}

std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples,
                                    std::uint32_t sampleRate) {
    std::vector<std::uint8_t> out;
    // `samples` counts both channels, so 8 samples are 4 frames.
    WavHeader(sampleRate, samples.size() / kChannels, out);
    out.reserve(out.size() + samples.size() * kBytesPerSample);
    AppendWavSamples(samples, out);
    return out;
}

}  // namespace sonvale
