#include "document/WavFile.h"

namespace sonvale {
namespace {

void PutLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples,
                                    std::uint32_t sampleRate) {
    constexpr std::uint32_t kChannels = 2;
    constexpr std::uint32_t kBytesPerSample = 2;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
    out.reserve(44 + dataBytes);
    PutLittle(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLittle(out, 16, 4);
    PutLittle(out, 1, 2);  // PCM
    PutLittle(out, kChannels, 2);
    PutLittle(out, sampleRate, 4);
    PutLittle(out, sampleRate * kChannels * kBytesPerSample, 4);
    PutLittle(out, kChannels * kBytesPerSample, 2);
    PutLittle(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLittle(out, dataBytes, 4);
    for (const std::int16_t sample : samples) {
        PutLittle(out, static_cast<std::uint16_t>(sample), 2);
    }
    return out;
}

}  // namespace sonvale
