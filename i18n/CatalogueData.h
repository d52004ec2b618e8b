#pragma once

#include <cstddef>
#include <string_view>

// The arrays that i18n/make_catalogue.py generates at build time.
namespace sonvale::i18n::data {

struct Message {
    std::string_view msgid;
    std::string_view msgstr;
};

extern const Message kChinese[];  // sorted by msgid
extern const std::size_t kChineseCount;

}  // namespace sonvale::i18n::data
