#include "poetry/SetPoem.h"

namespace sonvale::poetry {

SongPoem ToSongPoem(const Poem& poem, std::string author) {
    SongPoem out;
    out.title = poem.title;
    out.author = std::move(author);
    out.form = static_cast<std::int32_t>(poem.form);
    for (const PoemSection& section : poem.sections) {
        SongPoemSection& to = out.sections.emplace_back();
        for (int l = section.firstLine; l < section.firstLine + section.lineCount; ++l) {
            const PoemLine& line = poem.lines[static_cast<std::size_t>(l)];
            PoemVerse& verse = to.lines.emplace_back();
            for (std::size_t i = 0; i < line.chars.size(); ++i) {
                const PoemChar& c = line.chars[i];
                PoemSyllable& syllable = verse.chars.emplace_back();
                syllable.text = c.text;
                syllable.tone =
                    c.tone == Tone::Level ? PoemSyllable::kLevel : PoemSyllable::kOblique;
                syllable.source = static_cast<char>(c.source);
                if (c.twoClass) {
                    syllable.marks |= PoemSyllable::kTwoClass;
                }
                if (c.guess) {
                    syllable.marks |= PoemSyllable::kGuess;
                }
                if (c.rule != Rule::None) {
                    syllable.marks |= PoemSyllable::kFlagged;
                }
                if (line.rhymes && i + 1 == line.chars.size()) {
                    syllable.marks |= PoemSyllable::kRhyme;
                }
            }
        }
    }
    return out;
}

}  // namespace sonvale::poetry
