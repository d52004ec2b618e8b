#pragma once

#include <cstddef>
#include <cstdint>

// The arrays that poetry/make_tone_table.py generates at build time.
namespace sonvale::poetry::data {

// CharEntry::info bits.
inline constexpr std::uint16_t kLevelBit = 1u << 0;    // may be 平
inline constexpr std::uint16_t kObliqueBit = 1u << 1;  // may be 仄
inline constexpr int kSourceShift = 2;  // 2 bits: table, simplified, Cantonese, Mandarin
inline constexpr int kUsualShift = 5;   // 2 bits: the usual class of a two-class character
inline constexpr std::uint16_t kGuessBit = 1u << 7;  // the usual class is no safe bet
inline constexpr int kUsualOriginShift = 8;  // 2 bits: counted, Cantonese, Mandarin, default
inline constexpr std::uint16_t kEnteringBit = 1u << 10;  // its 仄 reading is 入声

struct CharEntry {
    std::uint32_t codePoint;
    std::uint16_t info;
    std::uint16_t rhymeSet;  // index into kRhymeSetStart
    std::uint16_t ciSet;     // index into kCiSetStart
};

struct RhymeGroupInfo {
    const char* name;      // e.g. 上平一东
    std::uint8_t classes;  // kLevelBit or kObliqueBit
};

inline constexpr std::size_t kRhymeGroupCount = 106;
inline constexpr std::size_t kCiGroupCount = 19;

extern const CharEntry kChars[];  // sorted by code point
extern const std::size_t kCharCount;
// Set i is kRhymePool[kRhymeSetStart[i] .. kRhymeSetStart[i + 1]), group indices.
extern const std::uint16_t kRhymeSetStart[];
extern const std::size_t kRhymeSetCount;
extern const std::uint8_t kRhymePool[];
extern const RhymeGroupInfo kRhymeGroups[kRhymeGroupCount];
// Set i is kCiPool[kCiSetStart[i] .. kCiSetStart[i + 1]), 部 << 1 | 1 for a 仄 reading.
extern const std::uint16_t kCiSetStart[];
extern const std::size_t kCiSetCount;
extern const std::uint8_t kCiPool[];
extern const char* const kCiGroupNames[kCiGroupCount];  // 第一部 ...

}  // namespace sonvale::poetry::data
