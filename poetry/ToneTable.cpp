/*
 * Answers tone and rhyme questions from constant arrays sorted by code point. A lookup finds a
 * character's entry by binary search, then unpacks its info bits and its two set indices into a
 * CharTones. The rhyme spans point into the static pools, so results own nothing and can be copied
 * freely.
 */
#include "poetry/ToneTable.h"

#include <algorithm>

#include "poetry/ToneTableData.h"

namespace sonvale::poetry {

namespace {

constexpr Source kSources[] = {Source::Table, Source::Simplified, Source::Cantonese,
                               Source::Mandarin};
// Indexed by the two origin bits; the fourth value, a default class, is reported as Usage too.
constexpr Source kUsualSources[] = {Source::Usage, Source::Cantonese, Source::Mandarin,
                                    Source::Usage};

}  // namespace

std::optional<CharTones> LookUpCharacter(char32_t c) {
    const std::span<const data::CharEntry> chars(data::kChars, data::kCharCount);
    const auto found = std::lower_bound(
        chars.begin(), chars.end(), c,
        [](const data::CharEntry& entry, char32_t code) { return entry.codePoint < code; });
    // The search stops at the first entry not below c, which for an unknown character is its
    // neighbour or the end.
    if (found == chars.end() || found->codePoint != c) {
        return std::nullopt;
    }
    const unsigned info = found->info;
    CharTones tones;
    tones.level = (info & data::kLevelBit) != 0;
    tones.oblique = (info & data::kObliqueBit) != 0;
    tones.source = kSources[(info >> data::kSourceShift) & 3u];
    // Only 2 means 仄: info 0x43 has both class bits set and (0x43 >> 5) & 3 = 2, so Oblique.
    tones.usual = ((info >> data::kUsualShift) & 3u) == 2u ? Tone::Oblique : Tone::Level;
    tones.usualSource = kUsualSources[(info >> data::kUsualOriginShift) & 3u];
    tones.guess = (info & data::kGuessBit) != 0;
    const std::size_t begin = data::kRhymeSetStart[found->rhymeSet];
    // A set ends where the next begins; equal bounds give an empty span.
    const std::size_t end = data::kRhymeSetStart[found->rhymeSet + 1u];
    tones.rhymeGroups = std::span<const std::uint8_t>(data::kRhymePool + begin, end - begin);
    const std::size_t ciBegin = data::kCiSetStart[found->ciSet];
    const std::size_t ciEnd = data::kCiSetStart[found->ciSet + 1u];
    tones.ciGroups = std::span<const std::uint8_t>(data::kCiPool + ciBegin, ciEnd - ciBegin);
    tones.entering = (info & data::kEnteringBit) != 0;
    return tones;
}

std::string_view RhymeGroupName(int group) {
    return data::kRhymeGroups[group].name;
}

// No range check here, so callers must screen out the -1 a Poem holds for no group.
Tone RhymeGroupTone(int group) {
    return data::kRhymeGroups[group].classes == data::kLevelBit ? Tone::Level : Tone::Oblique;
}

std::string_view CiGroupName(int group) {
    return data::kCiGroupNames[group];
}

bool CharTones::InCiGroup(int group) const {
    // Ignores the side: codes 4 and 5 both match group 2.
    return std::any_of(ciGroups.begin(), ciGroups.end(),
                       [&](std::uint8_t code) { return CiGroupOf(code) == group; });
}

std::size_t ToneTableSize() {
    return data::kCharCount;
}

}  // namespace sonvale::poetry
