#include "poetry/SetPoem.h"

#include "poetry/PoemText.h"
#include "poetry/ToneTable.h"

namespace sonvale::poetry {

namespace {

// A title broken over lines would be read as lines of the poem.
std::string OneLine(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i);
        if (text[i] == '\n' || text[i] == '\r') {
            out += ' ';
        } else if (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9")) {
            out += ' ';
            i += 2;
        } else if (rest.starts_with("\xC2\x85")) {
            out += ' ';
            i += 1;
        } else {
            out += text[i];
        }
    }
    return out;
}

// In 长短句, the sections cut from one run of lines without a full stop: the
// longest chains whose sizes SplitRun gives back and whose inner ends are no
// rhymes. Those ends are written with a comma, so that a rhyme is read where
// it was, and the run is cut again where it was.
std::vector<bool> CutsOfRuns(const SongPoem& poem) {
    const std::size_t count = poem.sections.size();
    std::vector<bool> cut(count, false);
    const auto size = [&](std::size_t s) {
        return static_cast<int>(poem.sections[s].lines.size());
    };
    const auto endRhymes = [&](std::size_t s) {
        const auto& last = poem.sections[s].lines.back().chars;
        return !last.empty() && last.back().rhyme;
    };
    for (std::size_t a = 0; a < count;) {
        std::size_t chainEnd = a;
        int total = size(a);
        for (std::size_t b = a + 1; b < count && !endRhymes(b - 1); ++b) {
            total += size(b);
            std::vector<int> sizes;
            for (std::size_t s = a; s <= b; ++s) {
                sizes.push_back(size(s));
            }
            if (total > kMaxSectionLines && SplitRun(total) == sizes) {
                chainEnd = b;
            }
        }
        for (std::size_t s = a; s < chainEnd; ++s) {
            cut[s] = true;
        }
        a = chainEnd + 1;
    }
    return cut;
}

}  // namespace

SongPoem ToSongPoem(const Poem& poem, std::string author) {
    SongPoem out;
    out.title = poem.title;
    out.author = std::move(author);
    out.form = static_cast<std::int32_t>(poem.form);
    out.ancient = poem.ancient;
    for (const PoemSection& section : poem.sections) {
        SongPoemSection& to = out.sections.emplace_back();
        for (int l = section.firstLine; l < section.firstLine + section.lineCount; ++l) {
            const std::vector<PoemChar>& chars = poem.lines[static_cast<std::size_t>(l)].chars;
            to.lines.push_back({{chars.begin(), chars.end()}});
        }
    }
    return out;
}

void MarkEnteringTones(SongPoem& poem) {
    for (SongPoemSection& section : poem.sections) {
        for (PoemVerse& line : section.lines) {
            for (PoemSyllable& c : line.chars) {
                std::size_t at = 0;
                const auto code = c.text.empty() ? std::nullopt : DecodeUtf8(c.text, at);
                const auto tones = code ? LookUpCharacter(*code) : std::nullopt;
                c.entering = c.tone == Tone::Oblique && tones && tones->entering;
            }
        }
    }
}

void RestoreReading(SongPoem& poem) {
    MarkEnteringTones(poem);
    poem.ancient = false;
    if (poem.form != static_cast<std::int32_t>(Form::Quatrain5) &&
        poem.form != static_cast<std::int32_t>(Form::Quatrain7)) {
        return;
    }
    // The verse read again as it was read, with the classes the reader set;
    // when the file holds other classes (say, from another tone table), with
    // all of them. Without its title, which could be taken for anything.
    SongPoem verse;
    verse.form = poem.form;
    verse.sections = poem.sections;
    std::vector<ToneOverride> overrides;
    const std::string text = PoemTextOf(verse, overrides);
    std::vector<ToneOverride> stored;
    for (const SongPoemSection& section : poem.sections) {
        for (const PoemVerse& line : section.lines) {
            for (const PoemSyllable& c : line.chars) {
                stored.push_back({stored.size(), c.tone});
            }
        }
    }
    Poem read;
    ReadProblem problem;
    const auto readsAsStored = [&] {
        std::size_t index = 0;
        for (const PoemLine& line : read.lines) {
            for (const PoemChar& c : line.chars) {
                if (index >= stored.size() || c.tone != stored[index++].tone) {
                    return false;
                }
            }
        }
        return index == stored.size();
    };
    if ((ReadPoem(text, overrides, read, problem) && readsAsStored()) ||
        ReadPoem(text, stored, read, problem)) {
        poem.ancient = read.ancient && static_cast<std::int32_t>(read.form) == poem.form;
    }
}

std::string PoemTextOf(const SongPoem& poem, std::vector<ToneOverride>& overrides) {
    overrides.clear();
    std::string text;
    if (!poem.title.empty()) {
        text += OneLine(poem.title) + "\n\n";
    }
    // Forms of couplets pair lines within a stanza, so a lone line before the
    // end needs a stanza of its own; in 长短句 the 。 alone closes a section.
    const bool couplets = poem.form != static_cast<std::int32_t>(Form::UnequalLines);
    const std::vector<bool> cuts =
        couplets ? std::vector<bool>(poem.sections.size(), false) : CutsOfRuns(poem);
    std::size_t index = 0;
    for (std::size_t s = 0; s < poem.sections.size(); ++s) {
        const SongPoemSection& section = poem.sections[s];
        for (std::size_t l = 0; l < section.lines.size(); ++l) {
            for (const PoemSyllable& c : section.lines[l].chars) {
                text += c.text;
                if (c.source == Source::User) {
                    overrides.push_back({index, c.tone});
                }
                ++index;
            }
            text += l + 1 == section.lines.size() && !cuts[s] ? "。" : "，";
        }
        text += "\n";
        if (couplets && section.lines.size() == 1 && s + 1 < poem.sections.size()) {
            text += "\n";
        }
    }
    return text;
}

}  // namespace sonvale::poetry
