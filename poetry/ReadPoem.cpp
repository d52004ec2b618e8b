/*
 * Reads a poem's text into a Poem with its form, sections, the tone of each character, rule breaks
 * and rhymes. ReadPoem parses the text, takes tones from the character table and the reader's
 * overrides, and hands the poem to Reader together with a parallel table of slots that tells
 * settled tones from open ones. Reader fits a tone template on the settled characters, lets it
 * settle open ones, checks the lines and then finds the rhymes. Each step relies on the tones and
 * the template left by the one before, so their order matters.
 */
#include "poetry/ReadPoem.h"

#include <algorithm>

#include "poetry/CiRhymes.h"
#include "score/Names.h"
#include "score/Text.h"

namespace sonvale::poetry {

namespace {

// The share of certain strict positions a template must agree with before the
// poem counts as regulated verse; below it, licences turn into guesswork.
constexpr double kFitShare = 0.8;

// Groups close enough for a first line to borrow from (首句借邻韵).
constexpr int kNeighbourFamilies[][4] = {
    {0, 1, -1, -1},   {2, 21, -1, -1},  {3, 4, 7, -1},    {5, 6, -1, -1},   {8, 9, -1, -1},
    {10, 11, 12, -1}, {12, 13, 14, 15}, {16, 17, 18, -1}, {22, 23, 24, -1}, {27, 28, 29, -1}};

// The -1 entries are padding. Group 12 stands in two families, so it neighbours both 10 and 15,
// although those two are not neighbours of each other.
bool Neighbours(int a, int b) {
    for (const auto& family : kNeighbourFamilies) {
        const auto end = std::end(family);
        if (std::find(family, end, a) != end && std::find(family, end, b) != end) {
            return true;
        }
    }
    return false;
}

// What the reading knows of one character beyond what a reader sees.
struct Slot {
    // Empty when the character table has no entry; the rhyme search then gets no groups from this
    // character.
    std::optional<CharTones> tones;
    bool certain = false;  // one class only, or set by the reader
};

Tone ToneOf(char pattern) {
    return pattern == 'P' ? Tone::Level : Tone::Oblique;
}

bool Contains(std::span<const std::uint8_t> groups, int group) {
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Works in place on the poem and its slots, which must have the same shape: slots_[l][i] belongs
// to poem_.lines[l].chars[i]. A slot that is certain is not changed again here.
class Reader {
  public:
    Reader(Poem& poem, std::vector<std::vector<Slot>>& slots) : poem_(poem), slots_(slots) {}

    void FitTemplate();
    void ResolveStrictPositions();
    void CheckLines();
    void FindRhymes();

  private:
    PoemChar& At(std::size_t line, std::size_t i) { return poem_.lines[line].chars[i]; }
    bool Open(std::size_t line, std::size_t i) const { return !slots_[line][i].certain; }
    // Sets an open character's class because the form needs it so.
    void Decide(std::size_t line, std::size_t i, Tone tone);
    std::string_view Pattern(std::size_t line) const;
    void CheckLine(std::size_t line);

    Poem& poem_;
    std::vector<std::vector<Slot>>& slots_;
};

// Needs a fitted template, so it may be called only once FitTemplate has kept one.
std::string_view Reader::Pattern(std::size_t line) const {
    const int length = static_cast<int>(poem_.lines[0].chars.size());
    return TemplateLine(*poem_.fitted, static_cast<int>(poem_.lines.size()), length,
                        static_cast<int>(line));
}

void Reader::Decide(std::size_t line, std::size_t i, Tone tone) {
    PoemChar& c = At(line, i);
    c.tone = tone;
    c.source = Source::Form;
    c.guess = false;
    // Closes the position, so that a later licence finds it settled and cannot turn it back.
    slots_[line][i].certain = true;
}

// Scores each template by the settled strict positions it agrees with and keeps the best, or none
// if even that one agrees too little. It reads the second line, so the poem needs at least two.
void Reader::FitTemplate() {
    const std::size_t lineCount = poem_.lines.size();
    const int length = static_cast<int>(poem_.lines[0].chars.size());
    // A poem rhymed on 仄 is outside the templates.
    int levelEnds = 0;
    int obliqueEnds = 0;
    for (std::size_t l = 1; l < lineCount; l += 2) {
        // Only settled endings of the second, fourth and further even lines vote; an open one
        // could be read either way. A tie goes on to the templates.
        if (slots_[l].back().certain) {
            (poem_.lines[l].chars.back().tone == Tone::Level ? levelEnds : obliqueEnds) += 1;
        }
    }
    if (obliqueEnds > levelEnds) {
        return;
    }
    // Whether the first line can rhyme with the second, for templates that tie.
    const auto& firstEnd = slots_[0].back().tones;
    const auto& secondEnd = slots_[1].back().tones;
    bool firstLooksRhymed = false;
    if (firstEnd && secondEnd && firstEnd->level) {
        for (const int group : firstEnd->rhymeGroups) {
            // Compares all the table's readings of both endings, not the tones chosen so far, so
            // one shared group is enough.
            firstLooksRhymed = firstLooksRhymed || Contains(secondEnd->rhymeGroups, group);
        }
    }
    int bestScore = -1;
    int bestTotal = 0;
    for (const Template t : kTemplates) {
        int score = 0;
        int total = 0;
        for (std::size_t l = 0; l < lineCount; ++l) {
            const std::string_view pattern =
                TemplateLine(t, static_cast<int>(lineCount), length, static_cast<int>(l));
            for (int i = 0; i < length; ++i) {
                const auto index = static_cast<std::size_t>(i);
                // The test does not depend on the template, so total is the same for each of them
                // and the scores can be compared directly.
                if (IsStrictPosition(length, i) && slots_[l][index].certain) {
                    ++total;
                    score += poem_.lines[l].chars[index].tone == ToneOf(pattern[index]) ? 1 : 0;
                }
            }
        }
        // The first template always wins, since its score is at least 0 against -1. So fitted is
        // set before the tie test reads it. A tie changes the choice only from a template that
        // disagrees with the first line's rhyme to one that agrees.
        const bool better =
            score > bestScore || (score == bestScore && t.firstLineRhymes == firstLooksRhymed &&
                                  poem_.fitted->firstLineRhymes != firstLooksRhymed);
        if (better) {
            bestScore = score;
            bestTotal = total;
            poem_.fitted = t;
        }
    }
    // With 10 settled strict positions, 8 matches keep the template and 7 drop it. With none
    // settled there is nothing to judge by, so no template is kept.
    if (bestTotal == 0 || bestScore < kFitShare * bestTotal) {
        poem_.fitted.reset();
    }
}

void Reader::ResolveStrictPositions() {
    for (std::size_t l = 0; l < poem_.lines.size(); ++l) {
        const std::string_view pattern = Pattern(l);
        const int length = static_cast<int>(pattern.size());
        for (int i = 0; i < length; ++i) {
            const auto index = static_cast<std::size_t>(i);
            // After this pass only positions that are not strict can still be open, and those are
            // what the licences in CheckLine may turn.
            if (IsStrictPosition(length, i) && Open(l, index)) {
                Decide(l, index, ToneOf(pattern[index]));
            }
        }
    }
}

// Flags strict positions that differ from the template unless a licence excuses them. Positions
// are counted from the end, because the patterns are told apart by their last five signs; n must
// be at least 5.
void Reader::CheckLine(std::size_t l) {
    const std::string_view pattern = Pattern(l);
    const std::size_t n = pattern.size();
    const std::string_view core = pattern.substr(n - 5);
    const auto tone = [&](std::size_t line, std::size_t i) { return At(line, i).tone; };

    for (std::size_t i = 0; i < n; ++i) {
        const Tone wanted = ToneOf(pattern[i]);
        if (!IsStrictPosition(static_cast<int>(n), static_cast<int>(i)) || tone(l, i) == wanted) {
            continue;
        }
        if (i == n - 2 && core == "PPPZZ" && tone(l, n - 1) == Tone::Oblique) {
            // 特拗: 平平仄平仄 swaps the pair before the last.
            if (Open(l, n - 3)) {
                // In a five-character line this is index 2, turned 仄 to answer the 平 at index 3.
                // If index 2 is already settled as 平, the licence fails and index 3 is flagged.
                Decide(l, n - 3, Tone::Oblique);
            }
            if (tone(l, n - 3) == Tone::Oblique) {
                continue;
            }
        }
        // Only the first line of a couplet can be rescued by the line after it, hence the even
        // index and the check that a next line exists.
        if (i == n - 2 && core == "ZZPPZ" && l % 2 == 0 && l + 1 < poem_.lines.size() &&
            Pattern(l + 1).substr(n - 5) == "PPZZP") {
            // 对句相救: the next line's third-last turns 平 to make up for it.
            if (Open(l + 1, n - 3)) {
                Decide(l + 1, n - 3, Tone::Level);
            }
            if (tone(l + 1, n - 3) == Tone::Level) {
                continue;
            }
        }
        At(l, i).rule = wanted == Tone::Level ? Rule::ShouldBeLevel : Rule::ShouldBeOblique;
    }

    // 孤平 in 平平仄仄平 (仄仄平平仄仄平): the first 平 of the core turned 仄 with
    // nothing to rescue it (仄平平仄平 is the rescue).
    if (core == "PPZZP" && tone(l, n - 4) == Tone::Level && tone(l, n - 1) == Tone::Level &&
        tone(l, n - 5) == Tone::Oblique && tone(l, n - 3) == Tone::Oblique) {
        // Given 仄平仄仄平, an open first character goes back to the template's 平. Failing that, an
        // open third one gives the rescue 仄平平仄平. Only when both are settled is the first one
        // flagged.
        if (Open(l, n - 5)) {
            Decide(l, n - 5, Tone::Level);
        } else if (Open(l, n - 3)) {
            Decide(l, n - 3, Tone::Level);
        } else {
            At(l, n - 5).rule = Rule::LoneLevel;
        }
    }
}

void Reader::CheckLines() {
    // Must run from first to last: a line can turn a character of the next one to rescue itself,
    // and the next line's own check has to see that change.
    for (std::size_t l = 0; l < poem_.lines.size(); ++l) {
        CheckLine(l);
    }
}

// Finds the group the poem rhymes on, then marks which lines rhyme and in which group. It runs
// after the tones are settled, because without a template the tone of the rhyme is counted from
// the line endings.
void Reader::FindRhymes() {
    if (poem_.form == Form::UnequalLines) {
        std::vector<std::optional<CharTones>> ends;
        for (const std::vector<Slot>& line : slots_) {
            // An ending without readings is still added, so that the entries stay in step with the
            // lines.
            ends.push_back(line.back().tones);
        }
        FindCiRhymes(poem_, ends);
        return;
    }
    const std::size_t lineCount = poem_.lines.size();
    const auto endTones = [&](std::size_t l) -> const std::optional<CharTones>& {
        return slots_[l].back().tones;
    };
    Tone rhymeTone = Tone::Level;
    if (!poem_.Regulated()) {
        int level = 0;
        int oblique = 0;
        for (std::size_t l = 1; l < lineCount; l += 2) {
            (poem_.lines[l].chars.back().tone == Tone::Level ? level : oblique) += 1;
        }
        // Without a template the even lines' endings decide by majority, and a tie counts as 平.
        rhymeTone = oblique > level ? Tone::Oblique : Tone::Level;
    }
    // The group most rhyming lines share; the earliest one on a tie.
    int bestCount = 0;
    for (std::size_t l = 1; l < lineCount; l += 2) {
        if (!endTones(l)) {
            continue;
        }
        for (const int group : endTones(l)->rhymeGroups) {
            if (RhymeGroupTone(group) != rhymeTone) {
                continue;
            }
            int count = 0;
            for (std::size_t m = 1; m < lineCount; m += 2) {
                count += endTones(m) && Contains(endTones(m)->rhymeGroups, group) ? 1 : 0;
            }
            if (count > bestCount) {
                bestCount = count;
                poem_.rhymeGroup = group;
            }
        }
    }

    for (std::size_t l = 0; l < lineCount; ++l) {
        PoemLine& line = poem_.lines[l];
        const auto& tones = endTones(l);
        if (l == 0) {
            // A template says itself whether the first line rhymes. Without one, the line rhymes
            // only if a reading of its ending belongs to the poem's group.
            line.rhymes = lineCount > 1 &&
                          (poem_.Regulated() ? poem_.fitted->firstLineRhymes
                                             : tones && poem_.rhymeGroup >= 0 &&
                                                   Contains(tones->rhymeGroups, poem_.rhymeGroup));
        } else {
            line.rhymes = l % 2 == 1;
        }
        // A line whose ending has no known group still counts as rhyming where the form asks for
        // it, but gets no group and no off-rhyme mark.
        if (!line.rhymes || !tones || tones->rhymeGroups.empty()) {
            continue;
        }
        const auto groups = tones->rhymeGroups;
        if (poem_.rhymeGroup >= 0 && Contains(groups, poem_.rhymeGroup)) {
            line.rhymeGroup = poem_.rhymeGroup;
            continue;
        }
        // The ending misses the poem's group, so it is given its own: the first one in the rhyme's
        // tone, or its first of all if none has that tone.
        line.rhymeGroup = groups.front();
        for (const int group : groups) {
            if (RhymeGroupTone(group) == rhymeTone) {
                line.rhymeGroup = group;
                break;
            }
        }
        PoemChar& last = line.chars.back();
        const bool borrowed = l == 0 && Neighbours(line.rhymeGroup, poem_.rhymeGroup);
        if (poem_.Regulated() && poem_.rhymeGroup >= 0 && !borrowed && last.rule == Rule::None) {
            last.rule = Rule::OffRhyme;
        }
    }
}

// Needs at least one line, which ParsePoemText ensures on success. Even lines of another length
// than 5 or 7 also count as unequal, and even lines numbering neither 4 nor 8 are old style.
Form DetectForm(const std::vector<TextLine>& lines) {
    const std::size_t length = lines.front().chars.size();
    for (const TextLine& line : lines) {
        if (line.chars.size() != length) {
            return Form::UnequalLines;
        }
    }
    if (length != 5 && length != 7) {
        return Form::UnequalLines;
    }
    const bool five = length == 5;
    if (lines.size() == 4) {
        return five ? Form::Quatrain5 : Form::Quatrain7;
    }
    if (lines.size() == 8) {
        return five ? Form::Regulated5 : Form::Regulated7;
    }
    return five ? Form::OldStyle5 : Form::OldStyle7;
}

// Couplets for the forms of even lines; in 长短句 a stanza is cut where a
// sentence ends, and a run longer than a section is cut into even parts.
std::vector<PoemSection> Sections(const std::vector<TextLine>& lines, Form form) {
    std::vector<PoemSection> sections;
    const int count = static_cast<int>(lines.size());
    int begin = 0;
    while (begin < count) {
        int end = begin + 1;
        // No section crosses a stanza, so a stanza of three even lines gives a couplet and a
        // single line.
        const int stanza = lines[static_cast<std::size_t>(begin)].stanza;
        if (form == Form::UnequalLines) {
            while (end < count && lines[static_cast<std::size_t>(end)].stanza == stanza &&
                   !lines[static_cast<std::size_t>(end - 1)].endsSentence) {
                ++end;
            }
        } else if (end < count && lines[static_cast<std::size_t>(end)].stanza == stanza) {
            ++end;
        }
        int first = begin;
        for (const int size : SplitRun(end - begin)) {
            sections.push_back({first, size});
            first += size;
        }
        begin = end;
    }
    return sections;
}

// More than one break of the template that no licence excuses: a single one
// is a fault of a 律绝, more are another form.
bool BreaksTemplate(const Poem& poem) {
    int breaks = 0;
    for (const PoemLine& line : poem.lines) {
        for (const PoemChar& c : line.chars) {
            breaks += c.rule != Rule::None && c.rule != Rule::OffRhyme ? 1 : 0;
        }
    }
    return breaks > 1;
}

}  // namespace

std::vector<int> SplitRun(int lines) {
    // Rounds up, then gives the remainder to the first parts: 7 lines become 4 and 3, 9 become 3,
    // 3 and 3. For 0 the loop does not run, so nothing is divided by zero.
    const int parts = (lines + kMaxSectionLines - 1) / kMaxSectionLines;
    std::vector<int> sizes;
    for (int p = 0; p < parts; ++p) {
        sizes.push_back(lines / parts + (p < lines % parts ? 1 : 0));
    }
    return sizes;
}

std::string PoemLine::Text() const {
    std::string text;
    for (const PoemChar& c : chars) {
        text += c.text;
    }
    return text;
}

std::string PoemLine::Tones() const {
    std::string text;
    for (const PoemChar& c : chars) {
        text += c.tone == Tone::Level ? "平" : "仄";
    }
    return text;
}

std::string PoemLine::Sources() const {
    std::string text;
    for (const PoemChar& c : chars) {
        // One byte per character, the value of its Source, so position i in the result is
        // character i of the line.
        text += static_cast<char>(c.source);
    }
    return text;
}

std::size_t Poem::CharCount() const {
    std::size_t count = 0;
    for (const PoemLine& line : lines) {
        count += line.chars.size();
    }
    return count;
}

std::string_view FormName(const Poem& poem) {
    return sonvale::FormName(static_cast<std::int32_t>(poem.form), poem.ancient);
}

std::string_view RhymeName(const Poem& poem) {
    if (poem.ciGroup >= 0) {
        return CiGroupName(poem.ciGroup);
    }
    return poem.rhymeGroup >= 0 ? RhymeGroupName(poem.rhymeGroup) : std::string_view();
}

std::string_view RhymeName(const Poem& poem, const PoemLine& line) {
    if (poem.form == Form::UnequalLines) {
        return line.ciGroup >= 0 ? CiGroupName(line.ciGroup) : std::string_view();
    }
    return line.rhymeGroup >= 0 ? RhymeGroupName(line.rhymeGroup) : std::string_view();
}

bool ReadPoem(std::string_view utf8, std::span<const ToneOverride> overrides, Poem& poem,
              ReadProblem& problem) {
    poem = Poem{};
    problem = ReadProblem{};
    PoemText text;
    // The poem was reset above and the text is parsed into a local, so a failed parse leaves the
    // poem empty.
    if (!ParsePoemText(utf8, text, problem.text)) {
        return false;
    }
    poem.form = DetectForm(text.lines);
    poem.sections = Sections(text.lines, poem.form);
    if (poem.sections.size() > static_cast<std::size_t>(kMaxSections)) {
        // The count is taken down for the message before the poem is cleared.
        problem.sections = static_cast<int>(poem.sections.size());
        poem = Poem{};
        return false;
    }
    poem.title = std::move(text.title);
    poem.author = std::move(text.author);
    poem.dropped = std::move(text.dropped);
    poem.notesDropped = text.notesDropped;
    poem.stanzaCount = text.stanzaCount;

    std::vector<std::vector<Slot>> slots;
    for (const TextLine& textLine : text.lines) {
        PoemLine& line = poem.lines.emplace_back();
        std::vector<Slot>& lineSlots = slots.emplace_back();
        line.stanza = textLine.stanza;
        line.endsSentence = textLine.endsSentence;
        for (const char32_t code : textLine.chars) {
            PoemChar& c = line.chars.emplace_back();
            Slot& slot = lineSlots.emplace_back();
            c.codePoint = code;
            AppendUtf8(c.text, code);
            slot.tones = LookUpCharacter(code);
            if (!slot.tones) {
                // No reading at all: an open class, and only a guess.
                c.source = Source::Usage;
                c.guess = true;
            } else if (slot.tones->TwoClass()) {
                // The usual reading is only provisional: the slot stays open, so the template may
                // still change the tone.
                c.twoClass = true;
                c.tone = slot.tones->usual;
                c.source = slot.tones->usualSource;
                c.guess = slot.tones->guess;
            } else {
                slot.certain = true;
                c.tone = slot.tones->level ? Tone::Level : Tone::Oblique;
                c.source = slot.tones->source;
            }
        }
    }

    const std::size_t charCount = poem.CharCount();
    // All indices are checked before any is applied, so one that is out of range rejects the whole
    // reading.
    for (const ToneOverride& o : overrides) {
        if (o.index >= charCount) {
            problem.badIndex = o.index;
            poem = Poem{};
            return false;
        }
    }
    // An index runs over the verse characters of the whole poem. With lines of five, index 7
    // passes the first line and becomes index 2 of the second. If an index is given twice, the
    // later override holds.
    for (const ToneOverride& o : overrides) {
        std::size_t index = o.index;
        for (std::size_t l = 0; l < poem.lines.size(); ++l) {
            if (index < poem.lines[l].chars.size()) {
                PoemChar& c = poem.lines[l].chars[index];
                c.tone = o.tone;
                c.source = Source::User;
                c.guess = false;
                // Being settled before the template is fitted, the reader's choice counts in the
                // fit and is not overruled by the form.
                slots[l][index].certain = true;
                break;
            }
            index -= poem.lines[l].chars.size();
        }
    }

    const int form = static_cast<int>(poem.form);
    const bool quatrain = poem.form == Form::Quatrain5 || poem.form == Form::Quatrain7;
    Reader reader(poem, slots);
    if (form >= 1 && form <= 4) {
        reader.FitTemplate();
    }
    if (poem.Regulated()) {
        reader.ResolveStrictPositions();
        reader.CheckLines();
    }
    // A quatrain that breaks its template beyond the licences is a 古绝: no
    // template, no flags; its nearest template still settles the classes.
    if (quatrain && (!poem.Regulated() || BreaksTemplate(poem))) {
        // Dropped before FindRhymes runs, so that the rhymes are judged without a template: they
        // may be 仄, and no off-rhyme is marked.
        poem.fitted.reset();
        poem.ancient = true;
        for (PoemLine& line : poem.lines) {
            for (PoemChar& c : line.chars) {
                c.rule = Rule::None;
            }
        }
    }
    reader.FindRhymes();
    // The marks a piece keeps of the rule breaks and the rhymes, and the
    // entering tones a sung setting clips.
    for (std::size_t l = 0; l < poem.lines.size(); ++l) {
        PoemLine& line = poem.lines[l];
        for (std::size_t i = 0; i < line.chars.size(); ++i) {
            PoemChar& c = line.chars[i];
            // Set only after FindRhymes, which can still add an off-rhyme mark.
            c.flagged = c.rule != Rule::None;
            // The tone in use must be 仄 as well: a character with an entering reading that is read
            // as 平 here is not clipped.
            c.entering =
                c.tone == Tone::Oblique && slots[l][i].tones && slots[l][i].tones->entering;
        }
        if (!line.chars.empty()) {
            line.chars.back().rhyme = line.rhymes;
        }
    }
    return true;
}

}  // namespace sonvale::poetry
