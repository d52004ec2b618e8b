/*
 * Checks how the message language is chosen, how messages are translated and filled in, and how
 * system errors are worded. The choice of language is tested as a plain function of four strings,
 * so the real environment is not touched. Tr() and SystemError() instead follow a language shared
 * by the whole process, so the tests that set it save the old one first and restore it last.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "i18n/Format.h"
#include "i18n/SystemError.h"

namespace sonvale::i18n {
namespace {

// The rows show the order: LC_ALL beats LC_MESSAGES, which beats LANG, and an empty value counts
// as unset. LANGUAGE is a list split at colons whose first known entry wins, so "fr:de:zh_TW"
// gives Chinese. If it names no known language, as with "fr", the locale decides.
TEST(Catalogue, LanguageFollowsTheVariablesInGettextOrder) {
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        Language expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, Language::English},
        {nullptr, nullptr, nullptr, "zh_CN.UTF-8", Language::Chinese},
        {nullptr, nullptr, nullptr, "zh_TW.UTF-8", Language::Chinese},
        {nullptr, nullptr, nullptr, "en_US.UTF-8", Language::English},
        {nullptr, nullptr, "zh_CN.UTF-8", "en_US.UTF-8", Language::Chinese},
        {nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", Language::English},
        {"", "", "", "zh_CN.UTF-8", Language::Chinese},
        // LANGUAGE counts only outside the C locale.
        {"zh_CN", nullptr, nullptr, "C", Language::English},
        {"zh_CN", "C.UTF-8", nullptr, nullptr, Language::English},
        {"zh_CN", nullptr, nullptr, nullptr, Language::English},
        {"zh_CN", nullptr, nullptr, "en_US.UTF-8", Language::Chinese},
        {"en_US:zh_CN", nullptr, nullptr, "zh_CN.UTF-8", Language::English},
        {"fr:de:zh_TW", nullptr, nullptr, "en_US.UTF-8", Language::Chinese},
        {"fr", nullptr, nullptr, "zh_CN.UTF-8", Language::Chinese},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageFor(c.language, c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
            << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST(Catalogue, TranslatesKnownMessagesAndPassesOthersThrough) {
    EXPECT_EQ(Translate("the text holds no Chinese character", Language::Chinese),
              "文本中没有汉字");
    EXPECT_EQ(Translate("the text holds no Chinese character", Language::English),
              "the text holds no Chinese character");
    // A message without a translation comes back as it went in, so a missing entry shows up as
    // English text and not as an error.
    EXPECT_EQ(Translate("no such message", Language::Chinese), "no such message");
    EXPECT_EQ(Translate("", Language::Chinese), "");
}

TEST(Catalogue, TheSetterWins) {
    const Language before = CurrentLanguage();
    SetLanguage(Language::Chinese);
    // The pattern is what gets translated, with its placeholders still in it, and the arguments
    // are filled in afterwards. The translation must therefore keep the same placeholders.
    EXPECT_EQ(Tr("line {}: {}", 3, "x"), "第 3 句：x");
    SetLanguage(Language::English);
    EXPECT_EQ(Tr("line {}: {}", 3, "x"), "line 3: x");
    SetLanguage(before);
}

TEST(Catalogue, FormatFillsPlaceholders) {
    struct Case {
        const char* pattern;
        std::string expected;
    };
    // Each pattern gets the same two arguments, "a" as number 0 and 7 as number 1, so "{1} before
    // {0}" swaps them. Doubled braces give one literal brace, and anything that is not a valid
    // placeholder, or has no argument, stays as written.
    const Case cases[] = {
        {"{} and {}", "a and 7"},
        {"{1} before {0}", "7 before a"},
        {"{{}} {}", "{} a"},
        {"{} {} {}", "a 7 {}"},  // a missing argument stays visible
        {"{9}", "{9}"},
        {"{", "{"},
        {"}", "}"},
        {"{x}", "{x}"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format(c.pattern, "a", 7), c.expected) << c.pattern;
    }
    EXPECT_EQ(Format("{}", std::string("s")), "s");
    EXPECT_EQ(Format("{}", std::size_t{42}), "42");
    EXPECT_EQ(Format("plain"), "plain");
}

// English keeps the C library's own words; Chinese translates those a user
// meets with files and leaves the rest as the library says them.
TEST(Catalogue, SystemErrors) {
    const Language before = CurrentLanguage();
    struct Case {
        int err;
        // The null row guards the fallback: an error without a translation must read the same in
        // both languages.
        const char* chinese;  // null: left as strerror() says it
    };
    const Case cases[] = {
        {ENOENT, "没有这个文件或文件夹"},
        {EACCES, "没有权限"},
        {EISDIR, "这是一个文件夹"},
        {ENOSPC, "设备上没有剩余空间"},
        {EROFS, "文件系统是只读的"},
        {ELOOP, "符号链接层数太多"},
        {EPIPE, "管道已断开"},
        {EAGAIN, nullptr},
    };
    // The language is switched twice for each error, which also shows that SystemError() looks at
    // the current language on each call.
    for (const Case& c : cases) {
        SetLanguage(Language::English);
        EXPECT_EQ(SystemError(c.err), std::strerror(c.err));
        SetLanguage(Language::Chinese);
        EXPECT_EQ(SystemError(c.err), c.chinese ? c.chinese : std::strerror(c.err)) << c.err;
    }
    SetLanguage(before);
}

}  // namespace
}  // namespace sonvale::i18n
