/*
 * Turns the results of reading a poem into sentences in the current language. ExplainFlag words
 * the rule broken by one character, DescribeDropped the rows left out, and DescribeProblem the
 * reason a text was refused, with VerseCharacterProblem for a single bad character. All of them
 * only read their arguments, and an empty string means there is nothing to say.
 */
#include "poetry/Explain.h"

#include "i18n/Format.h"
#include "score/Text.h"

namespace sonvale::poetry {

namespace {

using i18n::Noop;
using i18n::Tr;

// A constexpr table cannot hold translated text, so the words stand in English and Ordinal
// translates them at each call. A larger kMaxLineChars needs more words here, or the added places
// come out empty.
constexpr std::string_view kOrdinals[kMaxLineChars] = {
    Noop("first"),    Noop("second"),  Noop("third"),     Noop("fourth"), Noop("fifth"),
    Noop("sixth"),    Noop("seventh"), Noop("eighth"),    Noop("ninth"),  Noop("tenth"),
    Noop("eleventh"), Noop("twelfth"), Noop("thirteenth")};

// `index` counts from 0, so 0 gives "first"; it must be below kMaxLineChars, as nothing checks it
// here.
std::string Ordinal(std::size_t index) {
    return std::string(i18n::Translate(kOrdinals[index]));
}

// For this error `detail` holds the line and `count` the column; other errors use the same two
// fields differently.
std::string VerseCharacterProblem(const TextProblem& problem) {
    const char32_t c = problem.codePoint;
    // A control character is given by its code point name alone, since printing it could garble
    // the message.
    if (IsForbiddenInText(c)) {
        return Tr(
            "line {}, column {}: {} is a control character; a line of verse holds Han "
            "characters and punctuation only",
            problem.detail, problem.count, CodePointName(c));
    }
    std::string shown;
    AppendUtf8(shown, c);
    return Tr(
        "line {}, column {}: '{}' ({}) is neither a Han character nor punctuation; a line "
        "of verse holds only those",
        problem.detail, problem.count, shown, CodePointName(c));
}

}  // namespace

// `line` and `index` count from 0 and must lie within the poem; neither is checked.
std::string ExplainFlag(const Poem& poem, std::size_t line, std::size_t index) {
    const PoemChar& c = poem.lines[line].chars[index];
    switch (c.rule) {
        case Rule::None:
            return {};
        case Rule::ShouldBeLevel:
            return Tr("the {} character should be level but is oblique", Ordinal(index));
        case Rule::ShouldBeOblique:
            return Tr("the {} character should be oblique but is level", Ordinal(index));
        case Rule::LoneLevel:
            return Tr("lone level tone: the {} character should be level", Ordinal(index));
        case Rule::OffRhyme:
            return Tr("off the rhyme: {} is not in the group {}", c.text,
                      RhymeGroupName(poem.rhymeGroup));
        case Rule::MissingRhyme:
            return Tr("{} should rhyme in {}, as the same line of another stanza does", c.text,
                      RhymeName(poem));
    }
    return {};
}

std::string DescribeDropped(const Poem& poem) {
    if (poem.dropped.empty()) {
        return {};
    }
    return poem.notesDropped ? Tr("left out, not verse: {} rows, with the notes after the poem",
                                  poem.dropped.size())
                             : Tr("left out, not verse: {} rows", poem.dropped.size());
}

// The order decides which message wins: a bad --tone index first, then a known number of sections,
// then the text error. The later TooLong case covers a poem without such a number, so it can name
// only the limits.
std::string DescribeProblem(const ReadProblem& problem) {
    if (problem.badIndex) {
        return Tr("--tone {}: the poem has fewer characters", *problem.badIndex);
    }
    if (problem.sections > 0) {
        return Tr("the poem is too long: it needs {} sections, at most {} fit", problem.sections,
                  kMaxSections);
    }
    switch (problem.text.error) {
        case TextError::None:
            break;
        case TextError::NotUtf8:
            // Counted from 1, as a person counts the bytes of a text.
            return Tr("the text is not valid UTF-8 (byte {})", problem.text.detail + 1);
        case TextError::Utf16:
            return Tr(
                "the text is UTF-16 (it starts with a UTF-16 byte-order mark); save it as "
                "UTF-8");
        case TextError::NotVerse:
            return VerseCharacterProblem(problem.text);
        case TextError::NoHan:
            return Tr("the text holds no Chinese character");
        case TextError::LineTooLong:
            return Tr("line {} has {} characters, more than the {} a line may hold",
                      problem.text.detail, problem.text.count, kMaxLineChars);
        case TextError::TooLong:
            return Tr("the poem is too long: more than {} sections of up to {} lines", kMaxSections,
                      kMaxSectionLines);
    }
    return {};
}

}  // namespace sonvale::poetry
