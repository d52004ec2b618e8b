#include <gtest/gtest.h>

#include <string>

#include "i18n/Catalogue.h"
#include "score/Text.h"
#include "tests/score/HostileTexts.h"

namespace sonvale {
namespace {

std::string Repeat(const std::string& unit, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += unit;
    }
    return out;
}

// The limit is in characters, and the longest title in the widest
// characters still fits the poem block's 1024 bytes.
TEST(Text, NamesWithinTheLimitAndOnlySensibleCharacters) {
    using Kind = NameFault::Kind;
    struct Case {
        const char* name;
        std::string text;
        Kind kind;
        std::size_t byte;       // NotUtf8, Forbidden
        std::size_t character;  // Forbidden
    };
    const Case cases[] = {
        {"empty", "", Kind::None, 0, 0},
        {"256 Han characters", Repeat("长", 256), Kind::None, 0, 0},
        {"256 four-byte characters", Repeat("\xF0\xA0\x80\x80", 256), Kind::None, 0, 0},
        {"257 characters", Repeat("a", 257), Kind::TooLong, 0, 0},
        {"400 Han characters", Repeat("长", 400), Kind::TooLong, 0, 0},
        {"a newline", "李\n白", Kind::Forbidden, 3, 2},
        {"ESC", "ab\x1B[31m", Kind::Forbidden, 2, 3},
        {"NUL", std::string("李\0", 4), Kind::Forbidden, 3, 2},
        {"U+FFFF", "李白\xEF\xBF\xBF", Kind::Forbidden, 6, 3},
        {"U+1FFFE", "\xF0\x9F\xBF\xBE", Kind::Forbidden, 0, 1},
        {"a C1 control", "\xC2\x85", Kind::Forbidden, 0, 1},
        {"cut inside a character", "李\xE7\x99", Kind::NotUtf8, 3, 0},
        {"a surrogate", "\xED\xB0\x80", Kind::NotUtf8, 0, 0},
        // A fault in the bytes is named before the length.
        {"long and broken", Repeat("长", 300) + "\xFF", Kind::NotUtf8, 900, 0},
    };
    for (const Case& c : cases) {
        const NameFault fault = CheckName(c.text);
        EXPECT_EQ(fault.kind, c.kind) << c.name;
        if (c.kind == Kind::NotUtf8 || c.kind == Kind::Forbidden) {
            EXPECT_EQ(fault.byte, c.byte) << c.name;
        }
        if (c.kind == Kind::Forbidden) {
            EXPECT_EQ(fault.character, c.character) << c.name;
        }
        EXPECT_EQ(NameProblem(c.text, NameField::Author).empty(), c.kind == Kind::None) << c.name;
    }
    i18n::SetLanguage(i18n::Language::Chinese);
    EXPECT_EQ(NameProblem(Repeat("长", 400), NameField::Title),
              "标题有 400 个字符，最多只能有 256 个");
    i18n::SetLanguage(i18n::Language::English);
    EXPECT_NE(NameProblem("a\x1B", NameField::Author).find("U+001B"), std::string::npos);
}

// What every writer is given: one line of well-formed UTF-8 without a
// control character or noncharacter.
TEST(Text, CleanTextLeavesNothingAWriterCannotHold) {
    for (const test::HostileText& hostile : test::HostileTexts()) {
        const std::string clean = CleanText(hostile.text);
        EXPECT_EQ(CheckName(clean).kind, NameFault::Kind::None) << hostile.name << ": " << clean;
        EXPECT_EQ(clean.find('\n'), std::string::npos) << hostile.name;
    }
    EXPECT_EQ(CleanText("李\n白"), "李 白");
    EXPECT_EQ(CleanText("\x1B]0;x\x07"
                        "静夜思"),
              "]0;x静夜思");
    EXPECT_EQ(CleanText("&<>\xF0\x9F\x8C\x99"), "&<>\xF0\x9F\x8C\x99");  // escaping is the writer's
}

}  // namespace
}  // namespace sonvale
