#pragma once

#include <cstdint>

#include "engine/Song.h"

namespace sonvale {

struct SongPoem;

// What the 歌唱 style needs of a text: per character its tone digit, whether
// it rhymes and whether it is an entering tone (入声), in the Song's shape.
// Characters stand in reading order.
struct SungSyllable {
    std::uint8_t tone = 1;  // 1 平, 2 仄, 0 free (only in composed patterns)
    bool rhyme = false;
    bool entering = false;
};

struct SungLine {
    std::int32_t count = 0;
    SungSyllable syllables[kMaxNotes];
};

struct SungPoem {
    std::int32_t form = 7;
    std::int32_t sectionCount = 0;
    std::int32_t lineCount[kMaxSections] = {};
    SungLine lines[kMaxSections][kMaxLines];
};

// A set poem's characters with their tones, rhymes and entering tones.
SungPoem ToSungPoem(const SongPoem& poem);

// Form 1..7, 1..16 sections of 1..4 lines of 1..13 characters of tone 0..2.
bool SungPoemFitsSong(const SungPoem& poem);

// A singing piece's unit is a sixteenth: a quarter is kSungQuarter units.
inline constexpr std::int32_t kSungQuarter = 4;
// ♩ = 63 suits reading a poem aloud at a singing pace.
inline constexpr std::int32_t kSungPoemTempo = 63;

// How long one unit of a singing piece lasts at ♩ = tempo.
inline std::int64_t SungUnitMicroseconds(std::int32_t tempo) {
    return 60'000'000 / (kSungQuarter * static_cast<std::int64_t>(tempo < 1 ? 1 : tempo));
}

}  // namespace sonvale
