#pragma once

#include <array>
#include <cstddef>

#include "engine/SongPoem.h"

namespace sonvale::testing {

// A quatrain of five-character lines as the poem reader gives it: two
// couplets, the tones of each line in reading order ('1' 平, else 仄), every
// character 字.
inline SongPoem QuatrainPoem(const std::array<const char*, 4>& tones = {"22112", "11221", "21122",
                                                                        "22211"}) {
    SongPoem poem;
    poem.form = 1;
    poem.sections.resize(2);
    for (std::size_t l = 0; l < tones.size(); ++l) {
        PoemVerse verse;
        for (const char* t = tones[l]; *t != '\0'; ++t) {
            verse.chars.push_back({.text = "字", .tone = *t == '1' ? Tone::Level : Tone::Oblique});
        }
        poem.sections[l / 2].lines.push_back(verse);
    }
    return poem;
}

}  // namespace sonvale::testing
