#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/SongPoem.h"
#include "score/Text.h"

namespace sonvale::poetry {

using sonvale::Source;
using sonvale::Tone;

// What the table knows of one character.
struct CharTones {
    bool level = false;    // may be 平
    bool oblique = false;  // may be 仄
    Source source = Source::Table;
    // For a two-class character: its usual class in verse, where that came
    // from (Usage, or the modern reading when it was never seen), and whether
    // it is no safe bet.
    Tone usual = Tone::Level;
    Source usualSource = Source::Usage;
    bool guess = false;
    std::span<const std::uint8_t> rhymeGroups;  // 平水韵 groups, indices of RhymeGroupName
    // 词林正韵 部 and readings, CiCode values.
    std::span<const std::uint8_t> ciGroups;
    bool entering = false;  // its 仄 reading is an entering tone (入声)

    bool TwoClass() const { return level && oblique; }
    bool InCiGroup(int group) const;
};

inline constexpr int kRhymeGroupCount = 106;
inline constexpr int kCiGroupCount = 19;
// The 部 of the 词林正韵 from 第十五部 on hold the entering tones only.
inline constexpr int kFirstEnteringCiGroup = 14;

// A ci reading: 部 (0 = 第一部) and whether it is the 部's 平 or its 仄 side.
inline constexpr int CiGroupOf(std::uint8_t code) {
    return code >> 1;
}
inline constexpr bool CiCodeOblique(std::uint8_t code) {
    return (code & 1u) != 0;
}

// Han ideographs: the unified blocks, their extensions, compatibility forms, 〇.
using sonvale::IsHan;

// The built-in table; nothing for a character it does not know.
std::optional<CharTones> LookUpCharacter(char32_t c);

// "上平一东" ... "入声十七洽"; group must be in [0, kRhymeGroupCount).
std::string_view RhymeGroupName(int group);
Tone RhymeGroupTone(int group);
// "第一部" ... "第十九部"; group must be in [0, kCiGroupCount).
std::string_view CiGroupName(int group);

// How many characters the table knows; touching it once is the table's "load".
std::size_t ToneTableSize();

}  // namespace sonvale::poetry
