#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/SongPoem.h"
#include "poetry/PoemText.h"
#include "poetry/Templates.h"
#include "poetry/ToneTable.h"

namespace sonvale::poetry {

// Why a character is flagged; Explain() words it for a reader.
enum class Rule : std::uint8_t {
    None,
    ShouldBeLevel,    // a strict position the template wants 平 holds 仄
    ShouldBeOblique,  // and the other way round
    LoneLevel,        // 孤平: the line's only 平 before the rhyme stands alone
    OffRhyme,         // 出韵: the rhyme is outside the poem's rhyme group
    MissingRhyme,     // a ci line whose like in another stanza rhymes, and this one does not
};

// The syllable a piece keeps, and what only the reading knows of it.
struct PoemChar : PoemSyllable {
    char32_t codePoint = 0;
    Rule rule = Rule::None;  // flagged when not None
};

struct PoemLine {
    std::vector<PoemChar> chars;
    int stanza = 0;
    bool rhymes = false;  // a rhyming line: even lines, and the first when it rhymes
    int rhymeGroup = -1;  // of a rhyming line's last character, when the table has it
    int ciGroup = -1;     // in ci, the 部 a rhyming line's last character rhymes in
    bool endsSentence = false;

    std::string Text() const;
    std::string Tones() const;    // 平/仄 per character
    std::string Sources() const;  // one source letter per character
};

struct PoemSection {
    int firstLine = 0;
    int lineCount = 0;
};

enum class Form : int {
    Quatrain5 = 1,  // 五言绝句
    Quatrain7,      // 七言绝句
    Regulated5,     // 五言律诗
    Regulated7,     // 七言律诗
    OldStyle5,      // 五言古体
    OldStyle7,      // 七言古体
    UnequalLines,   // 长短句, and any other shape
};

struct Poem {
    std::string title;
    std::string author;                // as the text names the poet; empty when it does not
    std::vector<std::string> dropped;  // rows of the text not taken as verse
    bool notesDropped = false;         // among them, notes after the poem
    std::vector<PoemLine> lines;
    std::vector<PoemSection> sections;  // couplets; stanzas cut at sentences in 长短句
    int stanzaCount = 0;
    Form form = Form::UnequalLines;
    std::optional<Template> fitted;  // only for regulated 平-rhymed verse that fits
    bool ancient = false;            // a quatrain outside the templates: 古绝
    int rhymeGroup = -1;             // 平水韵
    int ciGroup = -1;                // 词林正韵, for 长短句

    bool Regulated() const { return fitted.has_value(); }
    std::size_t CharCount() const;
};

// The sizes of the sections a run of `lines` lines without a sentence end is
// cut into: as few as hold it, as even as can be, the longer first.
std::vector<int> SplitRun(int lines);

// The form's name for this poem (score/Names.h), but 五言古绝 or 七言古绝 for a
// quatrain outside the templates.
std::string_view FormName(const Poem& poem);
// The 平水韵 group or the 部 the poem rhymes in, a line's own for `line`; empty for none.
std::string_view RhymeName(const Poem& poem);
std::string_view RhymeName(const Poem& poem, const PoemLine& line);

struct ToneOverride {
    std::size_t index = 0;  // counting the Han characters from 0, title excluded
    Tone tone = Tone::Level;
};

struct ReadProblem {
    TextProblem text;
    int sections = 0;                     // set when the poem needs too many sections
    std::optional<std::size_t> badIndex;  // an override beyond the last character
};

// Reads a poem as a teacher of regulated verse would: the class of every
// character, the form, the template, the rhymes and the rule breaks.
bool ReadPoem(std::string_view utf8, std::span<const ToneOverride> overrides, Poem& poem,
              ReadProblem& problem);

}  // namespace sonvale::poetry
