/*
 * Expands message patterns in one pass from left to right. Inserted arguments are not scanned
 * again, so braces inside them stay as they are.
 */
#include "i18n/Format.h"

namespace sonvale::i18n::detail {

std::string Substitute(std::string_view pattern, const std::string* args, std::size_t count) {
    std::string out;
    out.reserve(pattern.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Tested before placeholders, so "{{}}" yields "{}".
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            std::size_t index = next;
            std::size_t end = i + 1;
            if (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9') {
                // A numbered placeholder leaves `next` alone: "{1}{}" with "a" and "b" gives "ba".
                // Only one digit is read, so "{12}" is copied unchanged.
                index = static_cast<std::size_t>(pattern[end] - '0');
                ++end;
            } else {
                ++next;
            }
            if (end < pattern.size() && pattern[end] == '}') {
                // A placeholder without its argument stays visible rather than vanishing.
                if (index < count) {
                    out += args[index];
                } else {
                    out.append(pattern.substr(i, end + 1 - i));
                }
                // Lands on the closing brace, which the loop's increment then passes.
                i = end;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace sonvale::i18n::detail
