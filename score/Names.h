#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sonvale {

struct PoemSyllable;

// The program's own names for what a record holds. The control panel's item
// texts (document/PanelItems) are the panel's: it offers form 7 as 小令,
// which the program names 长短句 everywhere else.

// 五言绝句 … 长短句 for forms 1..7; 随机 for 0, a form left to chance, which
// only a hand-made record keeps; empty for anything else.
std::string_view FormName(std::int32_t form);
// The same, but 五言古绝 or 七言古绝 for a quatrain (form 1 or 2) read as a
// 古绝 (SongPoem::ancient).
std::string_view FormName(std::int32_t form, bool ancient);

// 1=C, 1=#C … 1=B for keys 0..11 semitones above C; empty for anything else.
std::string_view KeyName(std::int32_t keyOffset);

// 1=C, 1=♭D, 1=D, 1=♭E … 1=#F … 1=♭B, 1=B, as songbooks write the keys;
// empty outside 0..11.
std::string_view SongbookKeyName(std::int32_t keyOffset);

// 长节奏, 短节奏, 超短节奏 for note units 8, 4, 2; 随机 for 0; empty otherwise.
std::string_view RhythmName(std::int32_t noteUnit);

// What stands in a singing piece's header where a classic one names its rhythm.
inline constexpr std::string_view kSingingName = "歌唱";

// 宫调式, 商调式, 角调式, 徵调式, 羽调式 for a mode's final 1, 2, 3, 5, 6;
// empty otherwise.
std::string_view ModeName(std::int32_t finalDegree);

// "90拍/分钟".
std::string TempoText(std::int32_t tempo);

// "自动作曲第3首".
std::string PieceTitle(std::int32_t pieceNumber);

// The class mark under a character: ○ 平, ● 仄, ◐ a character of two
// classes that the form or usage settled (PoemSyllable::Settled).
enum class ToneMark : std::uint8_t { Level, Oblique, Settled };

ToneMark ToneMarkOf(const PoemSyllable& syllable);
std::string_view ToneMarkText(ToneMark mark);  // UTF-8

}  // namespace sonvale
