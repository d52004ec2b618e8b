#pragma once

#include <cstdint>

namespace sonvale::lyric {

// Tone word and length of one line of a lyric section.
struct LineDraft {
    std::int32_t tone = 0;
    std::int32_t length = 0;
};

// The two-line core that every section of two or more lines starts from.
struct Couplet {
    LineDraft lines[2];
    int position = 0;  // which couplet of a quatrain pattern the closing words follow (j)
    std::int32_t rhythmWord = 0;
};

}  // namespace sonvale::lyric
