#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/SongPoem.h"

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

    bool TwoClass() const { return level && oblique; }
};

inline constexpr int kRhymeGroupCount = 106;

// Han ideographs: the unified blocks, their extensions, compatibility forms, 〇.
bool IsHan(char32_t c);

// The built-in table; nothing for a character it does not know.
std::optional<CharTones> LookUpCharacter(char32_t c);

// "上平一东" ... "入声十七洽"; group must be in [0, kRhymeGroupCount).
std::string_view RhymeGroupName(int group);
Tone RhymeGroupTone(int group);

// How many characters the table knows; touching it once is the table's "load".
std::size_t ToneTableSize();

}  // namespace sonvale::poetry
