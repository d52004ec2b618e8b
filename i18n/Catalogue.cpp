/*
 * Chooses between English and Chinese and looks messages up in the compiled-in table. The
 * environment supplies the initial language, kept in one atomic value that SetLanguage() replaces
 * and the one-argument Translate() reads.
 */
#include "i18n/Catalogue.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <span>

#include "i18n/CatalogueData.h"

namespace sonvale::i18n {

namespace {

bool IsSet(const char* value) {
    return value != nullptr && *value != '\0';
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Initialised on first use, so later changes to the environment variables go unnoticed.
std::atomic<Language>& Chosen() {
    static std::atomic<Language> language{LanguageFromEnvironment()};
    return language;
}

}  // namespace

Language LanguageFor(const char* language, const char* lcAll, const char* lcMessages,
                     const char* lang) {
    // An empty variable counts as unset, so the next one decides.
    const char* locale = IsSet(lcAll) ? lcAll : IsSet(lcMessages) ? lcMessages : lang;
    const std::string_view localeName = IsSet(locale) ? locale : "C";
    // Checked before LANGUAGE, which a plain locale such as "C.UTF-8" therefore overrules.
    if (localeName == "C" || localeName == "POSIX" || StartsWith(localeName, "C.")) {
        return Language::English;
    }
    // English has no catalogue of its own, so it has to be looked for here:
    // gettext would skip it and take a later entry of the list.
    if (IsSet(language)) {
        // The first known entry wins: "fr:zh_CN:en" skips "fr" and gives Chinese. With "fr" alone,
        // the locale decides below.
        std::string_view list = language;
        while (!list.empty()) {
            const auto colon = list.find(':');
            const std::string_view entry = list.substr(0, colon);
            if (StartsWith(entry, "zh")) {
                return Language::Chinese;
            }
            if (StartsWith(entry, "en") || entry == "C") {
                return Language::English;
            }
            list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
        }
    }
    return StartsWith(localeName, "zh") ? Language::Chinese : Language::English;
}

Language LanguageFromEnvironment() {
    return LanguageFor(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                       std::getenv("LANG"));
}

Language CurrentLanguage() {
    // Relaxed order is enough, as no other data is published along with the language.
    return Chosen().load(std::memory_order_relaxed);
}

void SetLanguage(Language language) {
    Chosen().store(language, std::memory_order_relaxed);
}

std::string_view Translate(std::string_view msgid, Language language) {
    if (language != Language::Chinese) {
        return msgid;
    }
    const std::span<const data::Message> messages(data::kChinese, data::kChineseCount);
    // The binary search needs the table sorted by msgid in string_view's order; a misplaced entry
    // could be missed and shown in English.
    const auto found = std::lower_bound(
        messages.begin(), messages.end(), msgid,
        [](const data::Message& message, std::string_view id) { return message.msgid < id; });
    return found != messages.end() && found->msgid == msgid ? found->msgstr : msgid;
}

std::string_view Translate(std::string_view msgid) {
    return Translate(msgid, CurrentLanguage());
}

}  // namespace sonvale::i18n
