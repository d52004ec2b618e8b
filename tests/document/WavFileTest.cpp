/*
 * Checks the 44-byte header that EncodeWav puts before 16-bit stereo samples and the byte order of
 * the samples, with and without data.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "document/WavFile.h"

namespace sonvale {
namespace {

std::uint32_t Little(const std::vector<std::uint8_t>& b, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        // Goes from the last byte down, so 44 AC 00 00 in hex reads as 0xAC44, which is 44100;
        // at() throws if the field lies past the end.
        value = value << 8 | b.at(at + static_cast<std::size_t>(i));
    }
    return value;
}

TEST(WavFile, HeaderThenLittleEndianSamples) {
    const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768, 258};
    const std::vector<std::uint8_t> wav = EncodeWav(samples, 44100);
    ASSERT_EQ(wav.size(), 44 + samples.size() * 2);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    // Six samples take 12 bytes, so the file is 56 bytes long and this size, which leaves out the
    // first 8, is 48.
    EXPECT_EQ(Little(wav, 4, 4), wav.size() - 8);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(Little(wav, 16, 4), 16u);
    EXPECT_EQ(Little(wav, 20, 2), 1u);  // PCM
    EXPECT_EQ(Little(wav, 22, 2), 2u);  // stereo
    EXPECT_EQ(Little(wav, 24, 4), 44100u);
    EXPECT_EQ(Little(wav, 28, 4), 44100u * 4);
    EXPECT_EQ(Little(wav, 32, 2), 4u);
    EXPECT_EQ(Little(wav, 34, 2), 16u);
    EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
    EXPECT_EQ(Little(wav, 40, 4), samples.size() * 2);
    const std::vector<std::uint8_t> data(wav.begin() + 44, wav.end());
    EXPECT_EQ(data, (std::vector<std::uint8_t>{0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0x80, 2, 1}));
}

TEST(WavFile, NoSamplesIsAnEmptyDataChunk) {
    const std::vector<std::uint8_t> wav = EncodeWav({}, 22050);
    ASSERT_EQ(wav.size(), 44u);
    // The 44 header bytes less the first 8.
    EXPECT_EQ(Little(wav, 4, 4), 36u);
    EXPECT_EQ(Little(wav, 24, 4), 22050u);
    EXPECT_EQ(Little(wav, 40, 4), 0u);
}

}  // namespace
}  // namespace sonvale
