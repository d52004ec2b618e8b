#pragma once

#include <string_view>

// The characters that shape a poem's text: punctuation, spaces, line breaks.
namespace sonvale::poetry {

inline constexpr std::u32string_view kSentenceEnds = U"。？！；.?!;｡．";
inline constexpr std::u32string_view kClauseEnds = U"，、：,:";

inline bool IsSentenceEnd(char32_t c) {
    return kSentenceEnds.find(c) != std::u32string_view::npos;
}
inline bool IsPunctuation(char32_t c) {
    return IsSentenceEnd(c) || kClauseEnds.find(c) != std::u32string_view::npos;
}
// Quotation marks, brackets, dashes, ellipses and dots: verse may hold them,
// and they end no line.
inline constexpr std::u32string_view kInlinePunctuation =
    U"“”‘’「」『』\"'（）()【】〔〕［］《》〈〉—–‐－-…⋯·・～~";

inline bool IsInlinePunctuation(char32_t c) {
    return kInlinePunctuation.find(c) != std::u32string_view::npos;
}
inline bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\f' || c == U'\v' || c == 0x3000 || c == 0xA0;
}
inline bool IsLineBreak(char32_t c) {
    return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029 || c == 0x85;
}

inline std::u32string_view Trim(std::u32string_view line) {
    while (!line.empty() && IsSpace(line.front())) {
        line.remove_prefix(1);
    }
    while (!line.empty() && IsSpace(line.back())) {
        line.remove_suffix(1);
    }
    return line;
}

}  // namespace sonvale::poetry
