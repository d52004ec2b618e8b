#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The text a piece carries (a poem's title, author and characters): one UTF-8
// decoder, the limits of a title and an author, and the characters that no
// file of ours keeps and no rendering writes.
namespace sonvale {

// A title or an author holds at most this many characters: the poem block
// keeps 1024 bytes of each, and UTF-8 takes at most four bytes a character.
inline constexpr std::size_t kMaxNameChars = 256;

// The code point at `pos`, which moves past it; nothing, with `pos` left
// alone, for bytes that are not well-formed UTF-8 (a stray or missing
// continuation byte, an overlong form, a surrogate, past U+10FFFF).
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t c);

// Control characters (C0, DEL, C1, NUL among them), surrogates and the
// noncharacters (U+FDD0..U+FDEF and the last two of every plane): no text of
// a piece may hold them, and no rendering writes them.
bool IsForbiddenInText(char32_t c);

// A Han character: the unified ideographs with their extensions, the
// compatibility ideographs and 〇.
bool IsHan(char32_t c);

enum class NameField { Title, Author };

// The first fault of a title or author, or kind None.
struct NameFault {
    enum class Kind { None, NotUtf8, TooLong, Forbidden };
    Kind kind = Kind::None;
    std::size_t byte = 0;       // NotUtf8, Forbidden: where in the text, from 0
    std::size_t character = 0;  // Forbidden: which character, from 1
    char32_t codePoint = 0;     // Forbidden
    std::size_t chars = 0;      // TooLong: how many characters it has
};

// A fault in bytes comes first, then a forbidden character, then more than
// `maxChars` characters.
NameFault CheckName(std::string_view utf8, std::size_t maxChars = kMaxNameChars);

// The fault for a person, in the catalogue's language; empty for None.
std::string DescribeNameFault(const NameFault& fault, NameField field);

// Empty when `utf8` may be kept as a title (an author), else why not. Every
// entry of a title or author asks this: the poem dialog, the command line and
// the song file's writer and reader.
std::string NameProblem(std::string_view utf8, NameField field);

// `text` as a rendering may write it: bytes that are not UTF-8 and forbidden
// characters dropped, a line break or tab made a space, so it stays one line.
std::string CleanText(std::string_view text);

// "U+001B": a code point as a person looks it up.
std::string CodePointName(char32_t c);

}  // namespace sonvale
