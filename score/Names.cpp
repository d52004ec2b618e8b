/*
 * Turns the numbers stored in a record into the names shown for them. Values that run without gaps
 * index a table through Lookup, and sparse ones go through a switch; both answer an unknown value
 * with an empty view. The views point at string literals and so stay valid for the whole run,
 * while texts with a number in them are built as new strings.
 */
#include "score/Names.h"

#include <cstddef>

#include "engine/SongPoem.h"

namespace sonvale {

namespace {

constexpr std::string_view kForms[] = {"随机",     "五言绝句", "七言绝句", "五言律诗",
                                       "七言律诗", "五言古体", "七言古体", "长短句"};

constexpr std::string_view kKeys[] = {"1=C",  "1=#C", "1=D",  "1=#D", "1=E",  "1=F",
                                      "1=#F", "1=G",  "1=#G", "1=A",  "1=#A", "1=B"};

constexpr std::string_view kSongbookKeys[] = {"1=C",  "1=♭D", "1=D",  "1=♭E", "1=E",  "1=F",
                                              "1=#F", "1=G",  "1=♭A", "1=A",  "1=♭B", "1=B"};

template <std::size_t N>
std::string_view Lookup(const std::string_view (&table)[N], std::int32_t index) {
    // N is deduced from the table, so the accepted range follows the number of entries.
    return index >= 0 && static_cast<std::size_t>(index) < N ? table[index] : std::string_view();
}

}  // namespace

std::string_view FormName(std::int32_t form) {
    return Lookup(kForms, form);
}

std::string_view FormName(std::int32_t form, bool ancient) {
    // The other forms ignore the flag: form 3 with ancient set is still 五言律诗.
    if (ancient && (form == 1 || form == 2)) {
        return form == 1 ? "五言古绝" : "七言古绝";
    }
    return FormName(form);
}

std::string_view KeyName(std::int32_t keyOffset) {
    return Lookup(kKeys, keyOffset);
}

std::string_view SongbookKeyName(std::int32_t keyOffset) {
    return Lookup(kSongbookKeys, keyOffset);
}

std::string_view ModeName(std::int32_t finalDegree) {
    switch (finalDegree) {
        case 1:
            return "宫调式";
        case 2:
            return "商调式";
        case 3:
            return "角调式";
        case 5:
            return "徵调式";
        case 6:
            return "羽调式";
        default:
            return {};
    }
}

std::string_view RhythmName(std::int32_t noteUnit) {
    switch (noteUnit) {
        case 0:
            return "随机";
        case 2:
            return "超短节奏";
        case 4:
            return "短节奏";
        case 8:
            return "长节奏";
        default:
            return {};
    }
}

std::string TempoText(std::int32_t tempo) {
    return std::to_string(tempo) + "拍/分钟";
}

std::string PieceTitle(std::int32_t pieceNumber) {
    return "自动作曲第" + std::to_string(pieceNumber) + "首";
}

ToneMark ToneMarkOf(const PoemSyllable& syllable) {
    // Asked before the tone, so a settled character gets ◐ whichever class it was settled to.
    // After that, a tone other than Level counts as oblique.
    if (syllable.Settled()) {
        return ToneMark::Settled;
    }
    return syllable.tone == Tone::Level ? ToneMark::Level : ToneMark::Oblique;
}

std::string_view ToneMarkText(ToneMark mark) {
    switch (mark) {
        case ToneMark::Level:
            return "○";
        case ToneMark::Oblique:
            return "●";
        case ToneMark::Settled:
            return "◐";
    }
    // Reached by a value outside the enumeration, such as one cast from a number.
    return {};
}

}  // namespace sonvale
