#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "document/SongFile.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"

namespace sonvale {

// A quatrain's shape: two sections of two lines of five characters.
inline SongPoem Quatrain() {
    static const char* const kLines[4] = {"床前明月光", "疑是地上霜", "举头望明月", "低头思故乡"};
    SongPoem poem;
    poem.title = "静夜思";
    poem.author = "李白";
    poem.form = 1;
    for (int s = 0; s < 2; ++s) {
        SongPoemSection& section = poem.sections.emplace_back();
        for (int l = 0; l < 2; ++l) {
            PoemVerse& verse = section.lines.emplace_back();
            const std::string text = kLines[2 * s + l];
            for (std::size_t i = 0; i < text.size(); i += 3) {
                PoemSyllable& c = verse.chars.emplace_back();
                c.text = text.substr(i, 3);
                c.tone = i % 2 == 0 ? Tone::Level : Tone::Oblique;
                c.rhyme = i == 12 && l == 1;
                c.source = i == 0 ? Source::User : Source::Simplified;
            }
        }
    }
    poem.sections[0].lines[0].chars[1].twoClass = true;
    poem.sections[0].lines[0].chars[1].flagged = true;
    poem.sections[0].lines[0].chars[2].guess = true;
    return poem;
}

// The song file of a piece that may be saved.
inline std::vector<std::uint8_t> Saved(const Song& song, const SongPoem& poem) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(EncodeSong(song, poem, bytes, error)) << error;
    return bytes;
}

// Reading `bytes` over `target` fails with a reason that contains `expected`,
// and leaves the piece and its poem as they were.
inline void ExpectRefused(std::span<const std::uint8_t> bytes, Song target,
                          const std::string& expected, const std::string& name) {
    const Song before = target;
    SongPoem targetPoem;
    targetPoem.title = "kept";
    std::string error;
    EXPECT_FALSE(DecodeSong(bytes, target, targetPoem, error)) << name;
    EXPECT_NE(error.find(expected), std::string::npos) << name << ": " << error;
    EXPECT_EQ(std::memcmp(&target, &before, sizeof target), 0) << name;
    EXPECT_EQ(targetPoem.title, "kept") << name;
    EXPECT_TRUE(targetPoem.sections.empty()) << name;
}

}  // namespace sonvale
