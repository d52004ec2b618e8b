/*
 * Writes a poem as a binary block and reads it back. Encoding checks the poem, builds the payload
 * in memory and only then appends header and payload, so a refused poem leaves the output
 * untouched. Decoding checks the header, then walks the payload field by field and compares its
 * counts with the piece the poem belongs to. Both directions use the same checks on texts, and the
 * first problem found ends the work with a message.
 */
#include "document/PoemBlock.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "i18n/Format.h"
#include "score/Text.h"

namespace sonvale {
namespace {

// Fills bytes 0 to 11 of the header; the version follows at byte 12 and the payload length at byte
// 16, four bytes each.
constexpr std::array<std::uint8_t, 12> kMarker = {'S', 'V', 'P',  'O',  'E',  'M',
                                                  0,   0,   0xFF, 0xFF, 0xFF, 0xFF};
constexpr std::uint32_t kVersion = 1;
// Membership in this string is the test of a source byte, so a letter missing here is refused by
// the writer and the reader alike.
constexpr std::string_view kSources = "tsfucmo";  // the letters of Source
constexpr std::size_t kMaxCount = 255;            // sections, lines, characters: one byte each

// A syllable's tone byte and the bits of its marks byte.
constexpr std::uint8_t kLevelByte = 1;
constexpr std::uint8_t kObliqueByte = 2;
constexpr std::uint8_t kTwoClassBit = 1;
constexpr std::uint8_t kGuessBit = 2;
constexpr std::uint8_t kFlaggedBit = 4;
constexpr std::uint8_t kRhymeBit = 8;
// The reader refuses a marks byte with a bit outside this mask, so a new mark has to be added here
// as well as in MarksByte.
constexpr std::uint8_t kAllMarks = kTwoClassBit | kGuessBit | kFlaggedBit | kRhymeBit;

// A two-class syllable that also rhymes gives 1 + 8 = 9.
std::uint8_t MarksByte(const PoemSyllable& c) {
    return static_cast<std::uint8_t>((c.twoClass ? kTwoClassBit : 0) | (c.guess ? kGuessBit : 0) |
                                     (c.flagged ? kFlaggedBit : 0) | (c.rhyme ? kRhymeBit : 0));
}

// Lowest byte first, whatever the machine's own order: 300 in two bytes becomes 44, 1. Bits above
// the given width are dropped.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// The length counts bytes, not characters: two Han characters of three bytes each are written as
// 6, 0 and then the six bytes.
void PutText(std::vector<std::uint8_t>& out, const std::string& text) {
    Put(out, static_cast<std::uint32_t>(text.size()), 2);
    out.insert(out.end(), text.begin(), text.end());
}

// The inverse of Put: 44, 1 gives 44 + 256 = 300. It does not check the range, so the caller must
// know that at + width lies within bytes.
std::uint32_t Get(std::span<const std::uint8_t> bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i) {
        value |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    }
    return value;
}

// A view, not a copy: it is valid only while the bytes are, which is why the reader assigns it to
// a string of its own.
std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// What the reader refuses in a title or author (`name`), and at which byte of
// it; empty when it may be kept. Its length in characters is the entry's
// business: a file may hold any that fits in kMaxPoemText bytes.
std::string FieldProblem(std::string_view text, const std::string& name, std::size_t& at) {
    at = 0;
    if (text.size() > kMaxPoemText) {
        return i18n::Tr("the {} is longer than {} bytes", name, kMaxPoemText);
    }
    // The largest possible limit switches off the count of characters, so TooLong is handled like
    // None below.
    const NameFault fault = CheckName(text, std::numeric_limits<std::size_t>::max());
    at = fault.byte;
    switch (fault.kind) {
        case NameFault::Kind::NotUtf8:
            return i18n::Tr("the {} is not UTF-8", name);
        case NameFault::Kind::Forbidden:
            return i18n::Tr("the {} holds {}, a control character or noncharacter", name,
                            CodePointName(fault.codePoint));
        case NameFault::Kind::None:
        case NameFault::Kind::TooLong:
            break;
    }
    return {};
}

// What the reader refuses in a character sung on a note, at `where`; empty
// when it is one Han character.
std::string SyllableProblem(std::string_view text, const std::string& where) {
    // Four bytes is the longest UTF-8 sequence, so anything longer cannot be a single character.
    if (text.empty() || text.size() > 4) {
        return i18n::Tr("{}: length {} is outside 1..4", where, text.size());
    }
    std::size_t pos = 0;
    const auto c = DecodeUtf8(text, pos);
    if (!c) {
        return i18n::Tr("the {} is not UTF-8", where);
    }
    // DecodeUtf8 moves pos past the first character only. Two letters of two bytes each pass the
    // length test with 4, but pos stops at 2 and they are refused here.
    if (pos != text.size()) {
        return i18n::Tr("{} is not one character", where);
    }
    if (!IsHan(*c)) {
        // A forbidden character is named by its code point alone, which keeps it out of the
        // message itself.
        return IsForbiddenInText(*c)
                   ? i18n::Tr("{}: {} is not a Han character", where, CodePointName(*c))
                   : i18n::Tr("{}: '{}' ({}) is not a Han character", where, text,
                              CodePointName(*c));
    }
    return {};
}

// Indexes count from 0, messages from 1.
std::string Where(std::size_t s, std::size_t l) {
    return i18n::Tr("section {}, line {}", s + 1, l + 1);
}

std::string CharacterWhere(std::size_t s, std::size_t l, std::size_t i) {
    return i18n::Tr("{}, character {}", Where(s, l), i + 1);
}

// A cursor over a run of bytes. A read either moves offset_ past what it took or sets the error
// and returns false, so reads can be chained with || and stop at the first failure. The base is
// added to offsets in messages, which turns them into positions in the caller's numbering. The
// error string belongs to the caller and must outlive the reader.
class BlockReader {
  public:
    // `length` is the payload length the header gave, at byte `lengthAt`.
    BlockReader(std::span<const std::uint8_t> bytes, std::uint64_t base, std::uint32_t length,
                std::uint64_t lengthAt, std::string& error)
        : bytes_(bytes), base_(base), length_(length), lengthAt_(lengthAt), error_(error) {}

    bool Fail(const std::string& why) { return FailAt(offset_, why); }
    // Returns false in every case, so that a caller can report and give up in one return
    // statement.
    bool FailAt(std::size_t at, const std::string& why) {
        error_ = i18n::Tr("poem: {} (byte {})", why, base_ + at);
        return false;
    }

    bool Int(const std::string& name, int width, std::uint32_t& value) {
        // offset_ moves only after a check like this one, so it stays within the size and the
        // subtraction cannot wrap around.
        if (bytes_.size() - offset_ < static_cast<std::size_t>(width)) {
            return EndsInside(name);
        }
        value = Get(bytes_, offset_, width);
        offset_ += static_cast<std::size_t>(width);
        return true;
    }

    // `length` bytes, without judging them.
    bool Bytes(const std::string& name, std::size_t length, std::span<const std::uint8_t>& part) {
        if (bytes_.size() - offset_ < length) {
            return EndsInside(name);
        }
        part = bytes_.subspan(offset_, length);
        offset_ += length;
        return true;
    }

    // A title or author and its two-byte length.
    bool Field(const std::string& lengthName, const std::string& name, std::string& text) {
        std::uint32_t size = 0;
        std::span<const std::uint8_t> part;
        if (!Int(lengthName, 2, size) || !Bytes(name, size, part)) {
            return false;
        }
        std::size_t at = 0;
        if (const std::string why = FieldProblem(AsText(part), name, at); !why.empty()) {
            // offset_ is already past the text, so its size is taken off again. A text of 10 bytes
            // starting at 2 leaves offset_ at 12, and a fault at its byte 4 is reported at 12 - 10
            // + 4 = 6.
            return FailAt(offset_ - size + at, why);
        }
        text.assign(AsText(part));
        return true;
    }

    std::size_t offset() const { return offset_; }
    std::size_t size() const { return bytes_.size(); }

  private:
    // The block is framed by its length, so a field cut short means the length
    // is too short for what the block holds.
    bool EndsInside(const std::string& name) {
        // The failed read has not moved offset_, so the message points at the start of the part
        // that did not fit.
        return Fail(i18n::Tr("the length {} at byte {} is too short: the block ends inside the {}",
                             length_, lengthAt_, name));
    }

    std::span<const std::uint8_t> bytes_;
    std::uint64_t base_;
    std::uint32_t length_;
    std::uint64_t lengthAt_;
    std::string& error_;
    std::size_t offset_ = 0;
};

}  // namespace

// Goes through the poem in the order in which it is written and returns the first problem, or an
// empty string. The text comes without the "poem: " prefix, which EncodePoemBlock adds.
std::string PoemBlockProblem(const SongPoem& poem) {
    std::size_t at = 0;
    for (const auto& [text, name] : {std::pair{&poem.title, i18n::Noop("title")},
                                     std::pair{&poem.author, i18n::Noop("author")}}) {
        if (std::string why = FieldProblem(*text, std::string(i18n::Translate(name)), at);
            !why.empty()) {
            return why;
        }
    }
    if (poem.form < 1 || poem.form > 7) {
        return i18n::Tr("form {} is outside 1..7", poem.form);
    }
    if (poem.sections.size() > kMaxCount) {
        return i18n::Tr("{} sections for a piece of {}", poem.sections.size(), kMaxSections);
    }
    for (std::size_t s = 0; s < poem.sections.size(); ++s) {
        const auto& lines = poem.sections[s].lines;
        for (std::size_t l = 0; l < lines.size() && l < kMaxCount; ++l) {
            const auto& chars = lines[l].chars;
            for (std::size_t i = 0; i < chars.size() && i < kMaxCount; ++i) {
                const std::string where = CharacterWhere(s, l, i);
                if (std::string why = SyllableProblem(chars[i].text, where); !why.empty()) {
                    return why;
                }
                const auto source = static_cast<std::uint8_t>(chars[i].source);
                if (kSources.find(static_cast<char>(source)) == std::string_view::npos) {
                    return i18n::Tr("{}: unknown source {}", where, source);
                }
            }
        }
    }
    return {};
}

bool EncodePoemBlock(const SongPoem& poem, std::vector<std::uint8_t>& out, std::string& error) {
    if (std::string why = PoemBlockProblem(poem); !why.empty()) {
        error = i18n::Tr("poem: {}", why);
        return false;
    }
    // Built apart from out because its length stands before it in the block. A poem of one line of
    // five 3-byte characters, with title and author of 6 bytes each, takes 16 bytes for the two
    // texts, 2 for form and sections, 2 for the line and character counts and 5 * 7 for the
    // characters: 55, or 75 with the header.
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
                // Tone, marks, source and length, one byte each, then the text: DecodePoemBlock
                // relies on this order, also for the positions in its messages. Any tone but Level
                // is written as oblique.
                Put(payload, c.tone == Tone::Level ? kLevelByte : kObliqueByte, 1);
                Put(payload, MarksByte(c), 1);
                Put(payload, static_cast<std::uint8_t>(c.source), 1);
                Put(payload, static_cast<std::uint32_t>(c.text.size()), 1);
                payload.insert(payload.end(), c.text.begin(), c.text.end());
            }
        }
    }
    // Appended, so whatever out already holds stays in front of the block.
    out.insert(out.end(), kMarker.begin(), kMarker.end());
    Put(out, kVersion, 4);
    Put(out, static_cast<std::uint32_t>(payload.size()), 4);
    out.insert(out.end(), payload.begin(), payload.end());
    return true;
}

// The size is tested first, since the comparison reads as many bytes as the marker has.
bool StartsPoemBlock(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kMarker.size() &&
           std::equal(kMarker.begin(), kMarker.end(), bytes.begin());
}

// For an unknown version the result is one more than the largest payload allowed, so a caller that
// compares it with that limit needs no version check of its own. The marker is not looked at here.
std::size_t PoemPayloadLength(std::span<const std::uint8_t, kPoemBlockHeader> header) {
    if (Get(header, 12, 4) != kVersion) {
        return kMaxPoemPayload + 1;
    }
    return Get(header, 16, 4);
}

// bytes must hold exactly one block, header included, and base is the position of its first byte,
// used only for messages. The piece must already have its counts and style, since the poem is
// measured against them. On failure poem keeps its old value.
bool DecodePoemBlock(std::span<const std::uint8_t> bytes, std::uint64_t base, const Song& piece,
                     SongPoem& poem, std::string& error) {
    // Serves only to report faults in the header, so the payload length, not yet read, is given as
    // 0.
    BlockReader in(bytes, base, 0, base + 16, error);
    if (!StartsPoemBlock(bytes)) {
        return in.Fail(i18n::Tr("the block does not start with its marker"));
    }
    // The marker proves only the first 12 bytes; the reads at 12 and 16 below need the whole
    // header.
    if (bytes.size() < kPoemBlockHeader) {
        return in.FailAt(bytes.size(), i18n::Tr("the file ends inside the block's header"));
    }
    // Judged before the length, because only the known version is sure to keep its length at byte
    // 16.
    const std::uint32_t version = Get(bytes, 12, 4);
    if (version != kVersion) {
        return in.FailAt(
            12, i18n::Tr("version {} is not known; it may come from a newer program", version));
    }
    const std::uint32_t length = Get(bytes, 16, 4);
    if (length > kMaxPoemPayload) {
        return in.FailAt(16, i18n::Tr("length {} is above {}", length, kMaxPoemPayload));
    }
    // Both a shortfall and a surplus are refused. The subtraction cannot wrap, as the header's
    // size was checked above.
    if (bytes.size() - kPoemBlockHeader != length) {
        return in.FailAt(16, i18n::Tr("length {} does not match the {} bytes that follow", length,
                                      bytes.size() - kPoemBlockHeader));
    }
    // Offsets now count from the payload's start, so the base moves on by the header's size to
    // keep reported positions right. The length field still lies at base + 16.
    BlockReader body(bytes.subspan(kPoemBlockHeader), base + kPoemBlockHeader, length, base + 16,
                     error);
    SongPoem parsed;
    std::uint32_t value = 0;
    if (!body.Field(i18n::Tr("title's length"), i18n::Tr("title"), parsed.title) ||
        !body.Field(i18n::Tr("author's length"), i18n::Tr("author"), parsed.author) ||
        !body.Int(i18n::Tr("form"), 1, value)) {
        return false;
    }
    if (value < 1 || value > 7) {
        // The form has been read and the offset stands behind it; one back is the byte at fault.
        // The counts below are reported in the same way.
        return body.FailAt(body.offset() - 1, i18n::Tr("form {} is outside 1..7", value));
    }
    parsed.form = static_cast<std::int32_t>(value);
    if (!body.Int(i18n::Tr("number of sections"), 1, value)) {
        return false;
    }
    // Zero needs its own test, since it would match a piece without sections. Once the counts
    // agree, s is a valid index into the piece's lineCount as well.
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
            // Compared with syllables rather than notes, because in a singing piece one syllable
            // may be held over several notes.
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
                const std::string where = CharacterWhere(s, l, i);
                std::uint32_t tone = 0, marks = 0, source = 0, size = 0;
                if (!body.Int(i18n::Tr("{}'s tone", where), 1, tone) ||
                    !body.Int(i18n::Tr("{}'s marks", where), 1, marks) ||
                    !body.Int(i18n::Tr("{}'s source", where), 1, source) ||
                    !body.Int(i18n::Tr("{}'s length", where), 1, size)) {
                    return false;
                }
                if (tone != kLevelByte && tone != kObliqueByte) {
                    // The four one-byte fields are read before any is judged, so each is found by
                    // counting back. If they lie at 30 to 33, the offset is 34: the tone is at 34
                    // - 4 = 30 and the length at 34 - 1 = 33.
                    return body.FailAt(body.offset() - 4,
                                       i18n::Tr("{}: tone {} is not 1 or 2", where, tone));
                }
                // Marks of 9 leave nothing outside the mask of 15, while 17 leaves 16 and is
                // refused.
                if ((marks & ~std::uint32_t{kAllMarks}) != 0) {
                    return body.FailAt(body.offset() - 3,
                                       i18n::Tr("{}: unknown marks {}", where, marks));
                }
                if (kSources.find(static_cast<char>(source)) == std::string_view::npos) {
                    return body.FailAt(body.offset() - 2,
                                       i18n::Tr("{}: unknown source {}", where, source));
                }
                // Tested before the text is read, so a bad length is reported at its own byte and
                // not as a block that ends too early.
                if (size < 1 || size > 4) {
                    return body.FailAt(body.offset() - 1,
                                       i18n::Tr("{}: length {} is outside 1..4", where, size));
                }
                // Kept because Bytes moves the offset past the text, and a fault in the character
                // is reported at its first byte.
                const std::size_t at = body.offset();
                std::span<const std::uint8_t> text;
                if (!body.Bytes(where, size, text)) {
                    return false;
                }
                if (std::string why = SyllableProblem(AsText(text), where); !why.empty()) {
                    return body.FailAt(at, why);
                }
                c.text.assign(AsText(text));
                c.tone = tone == kLevelByte ? Tone::Level : Tone::Oblique;
                c.source = static_cast<Source>(source);
                c.twoClass = (marks & kTwoClassBit) != 0;
                c.guess = (marks & kGuessBit) != 0;
                c.flagged = (marks & kFlaggedBit) != 0;
                c.rhyme = (marks & kRhymeBit) != 0;
            }
        }
    }
    // The header's length matched the bytes present, but the counts inside may use up fewer of
    // them; what is left over is refused.
    if (body.offset() != body.size()) {
        return body.Fail(
            i18n::Tr("{} unexpected bytes after the last character", body.size() - body.offset()));
    }
    poem = std::move(parsed);
    return true;
}

}  // namespace sonvale
