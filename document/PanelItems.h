#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sonvale {

// The items of the control panel's combo boxes and what a text in one of them
// means. The window's panel fills its combos from these tables; the command
// line reads the same texts from its options.

// The text of the item that leaves a choice to the performer.
inline constexpr std::string_view kRandomText = "随机";

// One item of a combo box and what it stands for.
struct ComboItem {
    std::string_view text;
    std::int32_t value = 0;  // tempo, note unit, form, key offset, program, or a mode's key offset
    std::int32_t mode = 0;   // mode items only: the degree that names the mode
};

inline constexpr std::array<ComboItem, 21> kTempoItems = {{
    {kRandomText},   {"10BPM", 10},   {"20BPM", 20},   {"30BPM", 30},   {"40BPM", 40},
    {"50BPM", 50},   {"60BPM", 60},   {"70BPM", 70},   {"80BPM", 80},   {"90BPM", 90},
    {"100BPM", 100}, {"110BPM", 110}, {"120BPM", 120}, {"130BPM", 130}, {"140BPM", 140},
    {"150BPM", 150}, {"160BPM", 160}, {"170BPM", 170}, {"180BPM", 180}, {"190BPM", 190},
    {"200BPM", 200},
}};

inline constexpr std::array<ComboItem, 8> kKeyItems = {{
    {kRandomText},
    {"1=C", 0},
    {"1=D", 2},
    {"1=E", 4},
    {"1=F", 5},
    {"1=G", 7},
    {"1=A", 9},
    {"1=B", 11},
}};

// General MIDI programs, 0-based. No random item.
inline constexpr std::array<ComboItem, 9> kInstrumentItems = {{
    {"钢琴", 0},     // Acoustic Grand Piano
    {"长笛", 73},    // Flute
    {"筝", 107},     // Koto
    {"吉他", 25},    // Acoustic Guitar (steel)
    {"小提琴", 40},  // Violin
    {"人声啊", 52},  // Choir Aahs
    {"小号", 56},    // Trumpet
    {"雨声", 96},    // FX 1 (rain)
    {"鸟鸣", 123},   // Bird Tweet
}};

inline constexpr std::array<ComboItem, 8> kFormItems = {{
    {kRandomText},
    {"五言绝句", 1},
    {"七言绝句", 2},
    {"五言律诗", 3},
    {"七言律诗", 4},
    {"五言古体", 5},
    {"七言古体", 6},
    {"小令", 7},
}};

// Note units: long, short and very short notes.
inline constexpr std::array<ComboItem, 4> kRhythmItems = {{
    {kRandomText},
    {"长节奏", 8},
    {"短节奏", 4},
    {"超短节奏", 2},
}};

// Each mode sets a key offset and the mode's tonic degree (1 宫, 2 商, 6 羽).
inline constexpr std::array<ComboItem, 22> kModeItems = {{
    {kRandomText},    {"正宫", 0, 1},     {"高宫", 1, 1},    {"中吕宫", 3, 1}, {"道宫", 5, 1},
    {"南吕宫", 7, 1}, {"仙吕宫", 8, 1},   {"黄钟宫", 10, 1}, {"大石调", 0, 2}, {"高大石调", 1, 2},
    {"双调", 3, 2},   {"小石调", 5, 2},   {"歇指调", 7, 2},  {"商调", 8, 2},   {"越调", 10, 2},
    {"般涉调", 0, 6}, {"高般涉调", 1, 6}, {"中吕调", 3, 6},  {"正平调", 5, 6}, {"高平调", 7, 6},
    {"仙吕调", 8, 6}, {"羽调", 10, 6},
}};

// The styles of composition (SongStyle): 古法 is the default for composed
// pieces, 歌唱 for poems. No random item.
inline constexpr std::array<ComboItem, 2> kStyleItems = {{
    {"古法", 0},
    {"歌唱", 1},
}};

// What the text of a combo means: the random item, one of the other items
// (compared whole and exactly), or neither.
struct Choice {
    bool random = false;
    std::optional<ComboItem> item;
};

Choice ReadChoice(std::span<const ComboItem> items, std::string_view text);

// The texts of the seven combo boxes as they stand at start-up.
struct PanelTexts {
    std::string tempo{kRandomText};
    std::string rhythm{kRandomText};
    std::string instrument{"筝"};
    std::string form{kRandomText};
    std::string key{kRandomText};
    std::string mode{kRandomText};
    std::string style{"古法"};
};

// The seven combos' meaning, which 作曲/继续 applies in this order. The tempo
// is ♩ per minute for a singing piece.
struct PanelChoices {
    Choice tempo;
    Choice rhythm;
    Choice instrument;
    Choice form;
    Choice key;
    Choice mode;
    Choice style;
};

PanelChoices ReadPanelTexts(const PanelTexts& texts);

}  // namespace sonvale
