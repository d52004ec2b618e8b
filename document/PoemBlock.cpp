#include "document/PoemBlock.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "i18n/Format.h"

namespace sonvale {
namespace {

constexpr std::array<std::uint8_t, 12> kMarker = {'S', 'V', 'P',  'O',  'E',  'M',
                                                  0,   0,   0xFF, 0xFF, 0xFF, 0xFF};
constexpr std::uint32_t kVersion = 1;
constexpr std::string_view kSources = "tsfucmo";  // the letters of Source

// A syllable's tone byte and the bits of its marks byte.
constexpr std::uint8_t kLevelByte = 1;
constexpr std::uint8_t kObliqueByte = 2;
constexpr std::uint8_t kTwoClassBit = 1;
constexpr std::uint8_t kGuessBit = 2;
constexpr std::uint8_t kFlaggedBit = 4;
constexpr std::uint8_t kRhymeBit = 8;
constexpr std::uint8_t kAllMarks = kTwoClassBit | kGuessBit | kFlaggedBit | kRhymeBit;

std::uint8_t MarksByte(const PoemSyllable& c) {
    return static_cast<std::uint8_t>((c.twoClass ? kTwoClassBit : 0) | (c.guess ? kGuessBit : 0) |
                                     (c.flagged ? kFlaggedBit : 0) | (c.rhyme ? kRhymeBit : 0));
}

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void PutText(std::vector<std::uint8_t>& out, const std::string& text) {
    const std::size_t size = std::min(text.size(), kMaxPoemText);
    Put(out, static_cast<std::uint32_t>(size), 2);
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
}

std::uint32_t Get(std::span<const std::uint8_t> bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i) {
        value |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    }
    return value;
}

class BlockReader {
  public:
    BlockReader(std::span<const std::uint8_t> bytes, std::uint64_t base, std::string& error)
        : bytes_(bytes), base_(base), error_(error) {}

    bool Fail(const std::string& why) { return FailAt(offset_, why); }
    bool FailAt(std::size_t at, const std::string& why) {
        error_ = i18n::Tr("poem: {} (byte {})", why, base_ + at);
        return false;
    }

    bool Int(const std::string& name, int width, std::uint32_t& value) {
        if (bytes_.size() - offset_ < static_cast<std::size_t>(width)) {
            return Fail(i18n::Tr("the file ends before the {}", name));
        }
        value = Get(bytes_, offset_, width);
        offset_ += static_cast<std::size_t>(width);
        return true;
    }

    bool Text(const std::string& name, std::size_t length, std::string& text,
              std::size_t& codePoints) {
        if (bytes_.size() - offset_ < length) {
            return Fail(i18n::Tr("the file ends inside the {}", name));
        }
        const auto span = bytes_.subspan(offset_, length);
        if (!IsUtf8(span, codePoints)) {
            return Fail(i18n::Tr("the {} is not UTF-8", name));
        }
        text.assign(span.begin(), span.end());
        offset_ += length;
        return true;
    }

    std::size_t offset() const { return offset_; }
    std::size_t size() const { return bytes_.size(); }

  private:
    std::span<const std::uint8_t> bytes_;
    std::uint64_t base_;
    std::string& error_;
    std::size_t offset_ = 0;
};

std::string Where(std::size_t s, std::size_t l) {
    return i18n::Tr("section {}, line {}", s + 1, l + 1);
}

}  // namespace

bool IsUtf8(std::span<const std::uint8_t> text, std::size_t& count) {
    count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::uint8_t b = text[i];
        int more = 0;
        std::uint32_t c = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            more = 1;
            c = b & 0x1Fu;
        } else if ((b & 0xF0) == 0xE0) {
            more = 2;
            c = b & 0x0Fu;
        } else if ((b & 0xF8) == 0xF0) {
            more = 3;
            c = b & 0x07u;
        } else {
            return false;
        }
        if (text.size() - i <= static_cast<std::size_t>(more)) {
            return false;
        }
        for (int k = 1; k <= more; ++k) {
            const std::uint8_t next = text[i + static_cast<std::size_t>(k)];
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            c = (c << 6) | (next & 0x3Fu);
        }
        static constexpr std::uint32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
        if (c < kSmallest[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return false;
        }
        i += static_cast<std::size_t>(more) + 1;
        ++count;
    }
    return true;
}

std::vector<std::uint8_t> EncodePoemBlock(const SongPoem& poem) {
    std::vector<std::uint8_t> payload;
    PutText(payload, poem.title);
    PutText(payload, poem.author);
    Put(payload, static_cast<std::uint32_t>(poem.form), 1);
    Put(payload, static_cast<std::uint32_t>(poem.sections.size()), 1);
    for (const SongPoemSection& section : poem.sections) {
        Put(payload, static_cast<std::uint32_t>(section.lines.size()), 1);
        for (const PoemVerse& line : section.lines) {
            Put(payload, static_cast<std::uint32_t>(line.chars.size()), 1);
            for (const PoemSyllable& c : line.chars) {
                Put(payload, c.tone == Tone::Level ? kLevelByte : kObliqueByte, 1);
                Put(payload, MarksByte(c), 1);
                Put(payload, static_cast<std::uint8_t>(c.source), 1);
                Put(payload, static_cast<std::uint32_t>(c.text.size()), 1);
                payload.insert(payload.end(), c.text.begin(), c.text.end());
            }
        }
    }
    std::vector<std::uint8_t> out(kMarker.begin(), kMarker.end());
    Put(out, kVersion, 4);
    Put(out, static_cast<std::uint32_t>(payload.size()), 4);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

bool StartsPoemBlock(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kMarker.size() &&
           std::equal(kMarker.begin(), kMarker.end(), bytes.begin());
}

std::size_t PoemPayloadLength(std::span<const std::uint8_t, kPoemBlockHeader> header) {
    if (Get(header, 12, 4) != kVersion) {
        return kMaxPoemPayload + 1;
    }
    return Get(header, 16, 4);
}

bool DecodePoemBlock(std::span<const std::uint8_t> bytes, std::uint64_t base, const Song& piece,
                     SongPoem& poem, std::string& error) {
    BlockReader in(bytes, base, error);
    if (!StartsPoemBlock(bytes)) {
        return in.Fail(i18n::Tr("the block does not start with its marker"));
    }
    if (bytes.size() < kPoemBlockHeader) {
        return in.FailAt(bytes.size(), i18n::Tr("the file ends inside the block's header"));
    }
    const std::uint32_t version = Get(bytes, 12, 4);
    if (version != kVersion) {
        return in.FailAt(
            12, i18n::Tr("version {} is not known; it may come from a newer program", version));
    }
    const std::uint32_t length = Get(bytes, 16, 4);
    if (length > kMaxPoemPayload) {
        return in.FailAt(16, i18n::Tr("length {} is above {}", length, kMaxPoemPayload));
    }
    if (bytes.size() - kPoemBlockHeader != length) {
        return in.FailAt(16, i18n::Tr("length {} does not match the {} bytes that follow", length,
                                      bytes.size() - kPoemBlockHeader));
    }
    BlockReader body(bytes.subspan(kPoemBlockHeader), base + kPoemBlockHeader, error);
    SongPoem parsed;
    std::uint32_t value = 0;
    std::size_t count = 0;
    if (!body.Int(i18n::Tr("title's length"), 2, value) ||
        !body.Text(i18n::Tr("title"), value, parsed.title, count) ||
        !body.Int(i18n::Tr("author's length"), 2, value) ||
        !body.Text(i18n::Tr("author"), value, parsed.author, count) ||
        !body.Int(i18n::Tr("form"), 1, value)) {
        return false;
    }
    if (parsed.title.size() > kMaxPoemText || parsed.author.size() > kMaxPoemText) {
        return body.Fail(i18n::Tr("the title or author is longer than {} bytes", kMaxPoemText));
    }
    if (value < 1 || value > 7) {
        return body.FailAt(body.offset() - 1, i18n::Tr("form {} is outside 1..7", value));
    }
    parsed.form = static_cast<std::int32_t>(value);
    if (!body.Int(i18n::Tr("number of sections"), 1, value)) {
        return false;
    }
    if (value != static_cast<std::uint32_t>(piece.sectionCount) || value == 0) {
        return body.FailAt(body.offset() - 1,
                           i18n::Tr("{} sections for a piece of {}", value, piece.sectionCount));
    }
    parsed.sections.resize(value);
    for (std::size_t s = 0; s < parsed.sections.size(); ++s) {
        if (!body.Int(i18n::Tr("number of lines"), 1, value)) {
            return false;
        }
        if (value != static_cast<std::uint32_t>(piece.lineCount[s]) || value == 0) {
            return body.FailAt(body.offset() - 1,
                               i18n::Tr("section {}: {} lines for a section of {}", s + 1, value,
                                        piece.lineCount[s]));
        }
        parsed.sections[s].lines.resize(value);
        for (std::size_t l = 0; l < parsed.sections[s].lines.size(); ++l) {
            if (!body.Int(i18n::Tr("number of characters"), 1, value)) {
                return false;
            }
            const int syllables = SyllableCount(piece, static_cast<int>(s), static_cast<int>(l));
            if (value != static_cast<std::uint32_t>(syllables) || value == 0) {
                return body.FailAt(
                    body.offset() - 1,
                    piece.style == SongStyle::kSinging
                        ? i18n::Tr("{}: {} characters for a line of {} sung syllables", Where(s, l),
                                   value, syllables)
                        : i18n::Tr("{}: {} characters for a line of {} notes", Where(s, l), value,
                                   piece.noteCount[s][l]));
            }
            auto& chars = parsed.sections[s].lines[l].chars;
            chars.resize(value);
            for (std::size_t i = 0; i < chars.size(); ++i) {
                PoemSyllable& c = chars[i];
                const std::string where = i18n::Tr("{}, character {}", Where(s, l), i + 1);
                std::uint32_t tone = 0, marks = 0, source = 0, size = 0;
                if (!body.Int(i18n::Tr("{}'s tone", where), 1, tone) ||
                    !body.Int(i18n::Tr("{}'s marks", where), 1, marks) ||
                    !body.Int(i18n::Tr("{}'s source", where), 1, source) ||
                    !body.Int(i18n::Tr("{}'s length", where), 1, size)) {
                    return false;
                }
                if (tone != kLevelByte && tone != kObliqueByte) {
                    return body.FailAt(body.offset() - 4,
                                       i18n::Tr("{}: tone {} is not 1 or 2", where, tone));
                }
                if ((marks & ~std::uint32_t{kAllMarks}) != 0) {
                    return body.FailAt(body.offset() - 3,
                                       i18n::Tr("{}: unknown marks {}", where, marks));
                }
                if (kSources.find(static_cast<char>(source)) == std::string_view::npos) {
                    return body.FailAt(body.offset() - 2,
                                       i18n::Tr("{}: unknown source {}", where, source));
                }
                if (size < 1 || size > 4) {
                    return body.FailAt(body.offset() - 1,
                                       i18n::Tr("{}: length {} is outside 1..4", where, size));
                }
                const std::size_t at = body.offset();
                if (!body.Text(where, size, c.text, count)) {
                    return false;
                }
                if (count != 1) {
                    return body.FailAt(at, i18n::Tr("{} is not one character", where));
                }
                c.tone = tone == kLevelByte ? Tone::Level : Tone::Oblique;
                c.source = static_cast<Source>(source);
                c.twoClass = (marks & kTwoClassBit) != 0;
                c.guess = (marks & kGuessBit) != 0;
                c.flagged = (marks & kFlaggedBit) != 0;
                c.rhyme = (marks & kRhymeBit) != 0;
            }
        }
    }
    if (body.offset() != body.size()) {
        return body.Fail(
            i18n::Tr("{} unexpected bytes after the last character", body.size() - body.offset()));
    }
    poem = std::move(parsed);
    return true;
}

}  // namespace sonvale
