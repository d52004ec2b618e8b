/*
 * Checks the poem block that may follow a piece's plain bytes in a saved file: its layout, what
 * the readers and the writer accept, and the reason given for a refusal. The tests set a piece to
 * a poem, encode the two together, then compare exact bytes, read them back, or damage them at a
 * known offset and look for part of the error text. Offsets are counted from the end of the plain
 * encoding, because the block starts there with its header, followed by title, author, form,
 * sections, lines and character records.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "document/PoemBlock.h"
#include "document/SongFile.h"
#include "engine/Composer.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "tests/document/FileFixtures.h"

namespace sonvale {
namespace {

// Composes a piece set to the poem. The clock is pinned to a constant, so the counter is the only
// seed input a caller varies. Failure is reported with EXPECT_TRUE because ASSERT_TRUE returns
// without a value and does not compile in a function that returns a Song.
Song Piece(const SongPoem& poem, std::int32_t counter = 0) {
    Song song;
    SeedSource seeds([] { return std::int64_t{1700000000}; }, counter);
    EXPECT_TRUE(GeneratePoemPiece(song, poem, seeds));
    return song;
}

// The piece and a poem block as they stand, whether or not they agree.
std::vector<std::uint8_t> WithBlock(const Song& song, const SongPoem& poem) {
    // The block is appended to bytes that already hold the piece, so the song is encoded first.
    // Calling EncodePoemBlock directly matters for a poem that does not fit: Saved would drop it
    // and give a plain file, leaving the reader nothing to refuse.
    std::vector<std::uint8_t> bytes = EncodeSong(song);
    std::string error;
    EXPECT_TRUE(EncodePoemBlock(poem, bytes, error)) << error;
    return bytes;
}

TEST(PoemFile, RoundTripAndThePlainFormatUnchanged) {
    const SongPoem poem = Quatrain();
    const Song song = Piece(poem);
    const std::vector<std::uint8_t> plain = EncodeSong(song);
    // An empty poem must add no bytes at all, not even an empty block.
    EXPECT_EQ(Saved(song, SongPoem{}), plain);
    // Nor is a poem written beside a piece it was not set to: that file would never open.
    SongPoem otherShape = poem;
    otherShape.sections.pop_back();
    EXPECT_EQ(Saved(song, otherShape), plain);

    const std::vector<std::uint8_t> bytes = Saved(song, poem);
    // This must stop the test on failure: std::equal below walks bytes for the whole length of
    // plain and would run past the end of a shorter vector.
    ASSERT_GT(bytes.size(), plain.size());
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), bytes.begin()));
    EXPECT_TRUE(StartsPoemBlock(std::span(bytes).subspan(plain.size())));
    // Characters' records: tone (1 平, 2 仄), marks (1 two classes, 2 a guess,
    // 4 flagged, 8 a rhyme), source letter, length, the character.
    const std::size_t first = plain.size() + kPoemBlockHeader + 2 + 9 + 2 + 6 + 4;
    // A record is seven bytes for these characters: four of fields and three of UTF-8. The first
    // lies 23 bytes into the payload, 2 + 9 + 2 + 6 + 4. Later ones add 7 for a character and 1
    // for a line's count, so 霜 is at first + 35 + 1 + 28 = first + 64.
    const auto record = [&](std::size_t at) {
        return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                         bytes.begin() + static_cast<std::ptrdiff_t>(at + 7));
    };
    EXPECT_EQ(record(first), (std::vector<std::uint8_t>{1, 0, 'o', 3, 0xE5, 0xBA, 0x8A}));  // 床
    // Marks 5 are 1 + 4: the character has two classes and is flagged.
    EXPECT_EQ(record(first + 7), (std::vector<std::uint8_t>{2, 5, 's', 3, 0xE5, 0x89, 0x8D}));
    EXPECT_EQ(record(first + 14), (std::vector<std::uint8_t>{1, 2, 's', 3, 0xE6, 0x98, 0x8E}));
    // 霜, after the first line and the second's length.
    EXPECT_EQ(record(first + 5 * 7 + 1 + 4 * 7),
              (std::vector<std::uint8_t>{1, 8, 's', 3, 0xE9, 0x9C, 0x9C}));

    Song read;
    SongPoem readPoem;
    std::string error;
    ASSERT_TRUE(DecodeSong(bytes, read, readPoem, error)) << error;
    // Encoding the decoded song again must give the plain bytes, so nothing of the block has
    // leaked into the piece.
    EXPECT_EQ(EncodeSong(read), plain);
    EXPECT_TRUE(readPoem == poem);
    EXPECT_EQ(readPoem.sections[1].lines[1].chars[4].text, "乡");

    // A plain file empties the poem; the reader without a poem takes both.
    ASSERT_TRUE(DecodeSong(plain, read, readPoem, error)) << error;
    // readPoem still held the poem of the first read, so this shows that the reader clears it and
    // that a caller may reuse the object.
    EXPECT_TRUE(readPoem.empty());
    Song any;
    EXPECT_TRUE(DecodeSong(bytes, any, error)) << error;
    EXPECT_EQ(EncodeSong(any), plain);
}

TEST(PoemFile, MalformedPoemsAreRejectedAndLeaveThePieceAlone) {
    const SongPoem poem = Quatrain();
    const Song song = Piece(poem);
    // The plain size is also the offset of the block, since the block follows the piece directly.
    const std::size_t block = EncodeSong(song).size();
    const std::size_t payload = block + kPoemBlockHeader;
    // The first character's record: after title (2 + 9), author (2 + 6), form,
    // sections, lines and characters.
    const std::size_t first = payload + 2 + 9 + 2 + 6 + 4;

    using Edit = std::function<void(std::vector<std::uint8_t>&)>;
    // The returned edit copies the offset and the value, so it stays valid after this call has
    // ended.
    const auto set = [](std::size_t at, std::uint8_t value) -> Edit {
        return [=](std::vector<std::uint8_t>& b) { b[at] = value; };
    };
    // The length is four bytes, low byte first, at offset 16 of the block, and counts only what
    // follows the header. An edit that adds bytes calls this so that the frame agrees again and
    // the reader gets as far as the fault inside it.
    const auto fixLength = [block](std::vector<std::uint8_t>& b) {
        const auto n = static_cast<std::uint32_t>(b.size() - block - kPoemBlockHeader);
        for (int i = 0; i < 4; ++i) {
            b[block + 16 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n >> (8 * i));
        }
    };
    SongPoem shortLine = poem;
    shortLine.sections[1].lines[0].chars.pop_back();

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        Edit edit;
        const char* error;
    };
    const std::vector<std::uint8_t> good = Saved(song, poem);
    // Byte 19 of the block is the top byte of the length, so setting it to 1 adds 1 << 24 =
    // 16777216 and trips the limit. In the payload the form is at 2 + 9 + 2 + 6 = 19 and the
    // section count right after it, at 20.
    const Case cases[] = {
        {"unknown version", good, set(block + 12, 2), "version 2 is not known"},
        {"length above the limit", good, set(block + 19, 1), "is above"},
        {"cut short", good, [](auto& b) { b.pop_back(); }, "does not match"},
        {"a byte too many", good, [](auto& b) { b.push_back(0); }, "does not match"},
        {"a byte too many, length fixed", good,
         [&](auto& b) {
             b.push_back(0);
             fixLength(b);
         },
         "1 unexpected bytes after the last character"},
        {"title not UTF-8", good, set(payload + 2, 0xFF), "title is not UTF-8"},
        {"form 9", good, set(payload + 19, 9), "form 9 is outside 1..7"},
        {"three sections", good, set(payload + 20, 3), "3 sections for a piece of 2"},
        {"tone 3", good, set(first, 3), "tone 3 is not 1 or 2"},
        {"unknown mark", good, set(first + 1, 0x40), "unknown marks 64"},
        {"unknown source", good, set(first + 2, 'x'), "unknown source"},
        {"character length 5", good, set(first + 3, 5), "length 5 is outside 1..4"},
        {"a surrogate", good,
         [&](auto& b) {
             // ED A0 80 would be U+D800, a surrogate, which UTF-8 does not allow. The record's
             // length stays 3, so only the character is wrong.
             b[first + 4] = 0xED;
             b[first + 5] = 0xA0;
             b[first + 6] = 0x80;
         },
         "character 1 is not UTF-8"},
        {"a line one character short", WithBlock(song, shortLine), nullptr,
         "section 2, line 1: 4 characters for a line of 5 notes"},
        {"three characters in one note", good,
         [&](auto& b) {
             // "abc" is valid UTF-8 and fits the length 3, so only a check for one character per
             // note can refuse it. The offset skips two whole records and the four field bytes of
             // the third.
             b[first + 2 * 7 + 4] = 'a';
             b[first + 2 * 7 + 5] = 'b';
             b[first + 2 * 7 + 6] = 'c';
         },
         "character 3 is not one character"},
        {"stray bytes, no marker", EncodeSong(song), [](auto& b) { b.push_back(1); },
         "1 unexpected bytes after the last note"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = c.bytes;
        // The short line has its fault in the poem itself and carries no edit; calling an empty
        // std::function would throw.
        if (c.edit) {
            c.edit(bytes);
        }
        // The song handed over is composed with counter 9, not with the file's counter 0.
        ExpectRefused(bytes, Piece(Quatrain(), 9), c.error, c.name);
    }
}

TEST(PoemFile, StreamsMixPoemsAndPlainPieces) {
    const SongPoem poem = Quatrain();
    const Song a = Piece(poem, 1);
    Song b;
    SeedSource seeds([] { return std::int64_t{1700000000}; }, 2);
    GeneratePiece(b, 3, seeds);
    const Song c = Piece(poem, 3);
    // The plain piece stands between two with poems, so after a piece the reader has to tell a
    // block from the start of the next piece, and must not carry the first poem over to the second
    // piece.
    std::vector<std::uint8_t> all;
    for (const auto& part : {Saved(a, poem), EncodeSong(b), Saved(c, poem)}) {
        all.insert(all.end(), part.begin(), part.end());
    }
    // The process id keeps test runs side by side from writing the same file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("sonvale-poem-stream-" + std::to_string(::getpid()));
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the reader opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(all.data()), static_cast<std::streamsize>(all.size()));

    SongStreamReader in;
    std::string error;
    ASSERT_TRUE(in.Open(path.string(), error)) << error;
    Song song;
    SongPoem read;
    std::vector<bool> poems;
    std::vector<std::vector<std::uint8_t>> pieces;
    // Next returns false at the end of the file as well as on a fault; the empty error checked
    // below is what marks a clean end.
    while (in.Next(song, read, error)) {
        poems.push_back(!read.empty());
        pieces.push_back(EncodeSong(song));
        if (!read.empty()) {
            EXPECT_TRUE(read == poem);
        }
    }
    EXPECT_EQ(error, "");
    EXPECT_EQ(poems, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(pieces, (std::vector<std::vector<std::uint8_t>>{EncodeSong(a), EncodeSong(b),
                                                              EncodeSong(c)}));

    // On disk, through the atomic writer and the bounded reader.
    ASSERT_TRUE(WriteSongFile(path.string(), a, poem, error)) << error;
    Song back;
    SongPoem backPoem;
    ASSERT_TRUE(ReadSongFile(path.string(), back, backPoem, error)) << error;
    EXPECT_TRUE(backPoem == poem);
    std::filesystem::remove(path);
}

// The piece and its block with the title replaced by `title` as it stands,
// the block's length fixed: what a hand-made or damaged file may hold.
std::vector<std::uint8_t> WithRawTitle(const Song& song, const SongPoem& poem,
                                       const std::string& title) {
    std::vector<std::uint8_t> bytes = Saved(song, poem);
    const std::size_t block = EncodeSong(song).size();
    const std::size_t field = block + kPoemBlockHeader;
    // The title's length is two bytes, low byte first. It tells how many bytes to cut out, 9 for
    // the quatrain's title.
    const std::size_t old = bytes[field] | std::size_t{bytes[field + 1]} << 8;
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(field + 2),
                bytes.begin() + static_cast<std::ptrdiff_t>(field + 2 + old));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(field + 2), title.begin(),
                 title.end());
    // A title of 1025 bytes is 0x0401 and is stored as 01 04.
    bytes[field] = static_cast<std::uint8_t>(title.size());
    bytes[field + 1] = static_cast<std::uint8_t>(title.size() >> 8);
    // The payload is counted afresh from its first byte. With the old length the frame would no
    // longer match, and the reader would refuse the block for that instead of for its title.
    const auto length = static_cast<std::uint32_t>(bytes.size() - field);
    for (int i = 0; i < 4; ++i) {
        bytes[block + 16 + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(length >> (8 * i));
    }
    return bytes;
}

// The writer refuses exactly what the reader refuses, before anything is
// written: a title the reader takes is saved as it is, whole; one it refuses
// is never saved, and the reader names the very byte that is wrong.
TEST(PoemFile, TheWriterRefusesWhatTheReaderRefuses) {
    const SongPoem poem = Quatrain();
    const Song song = Piece(poem);
    // Offset in the whole file of the title's first byte, past its two length bytes.
    const std::size_t title = EncodeSong(song).size() + kPoemBlockHeader + 2;
    std::string longest;
    for (int i = 0; i < 256; ++i) {
        longest += "\xF0\xA0\x80\x80";  // 1024 bytes, the block's limit
    }
    struct Case {
        const char* name;
        std::string title;
        std::size_t badByte;  // from the title's start; npos for a good title
        const char* reason;
    };
    constexpr std::size_t kGood = std::string::npos;
    // Cutting the longest title to 1022 bytes leaves 255 whole characters, 1020 bytes, and half of
    // the next, so the fault is at 1020, where the broken character starts. 静夜 takes six bytes,
    // which puts ESC at 6. A title that is too long is reported at its first byte. The NUL title
    // needs the explicit length 4, because a string built from the literal alone would end before
    // the NUL.
    const Case cases[] = {
        {"the longest title", longest, kGood, ""},
        {"emoji and XML specials", "《&<>\"》\xF0\x9F\x8C\x99", kGood, ""},
        {"a byte too many", longest + "a", 0, "longer than 1024 bytes"},
        {"cut inside a character", std::string(longest, 0, 1022), 1020, "not UTF-8"},
        {"ESC", "静夜\x1B[2J", 6, "U+001B"},
        {"a newline", "静\n夜", 3, "U+000A"},
        {"NUL", std::string("静\0", 4), 3, "U+0000"},
        {"U+FFFF", "\xEF\xBF\xBF", 0, "U+FFFF"},
        {"a surrogate", "a\xED\xA0\x80", 1, "not UTF-8"},
    };
    for (const Case& c : cases) {
        SongPoem titled = poem;
        titled.title = c.title;
        // Marker bytes: a refusal must leave them as they are, and a success must replace them
        // rather than append, or the decode below would start on them.
        std::vector<std::uint8_t> bytes = {1, 2, 3};
        std::string error;
        const bool saved = EncodeSong(song, titled, bytes, error);
        EXPECT_EQ(saved, c.badByte == kGood) << c.name << ": " << error;
        Song read;
        SongPoem readPoem;
        if (saved) {
            ASSERT_TRUE(DecodeSong(bytes, read, readPoem, error)) << c.name << ": " << error;
            EXPECT_EQ(readPoem.title, c.title) << c.name;
            continue;
        }
        EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3})) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        // The writer will not produce such a file, so the title is spliced into a good one.
        EXPECT_FALSE(DecodeSong(WithRawTitle(song, poem, c.title), read, readPoem, error))
            << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        // The reader counts from the start of the file, so the ESC title is reported at title + 6.
        EXPECT_NE(error.find("(byte " + std::to_string(title + c.badByte) + ")"), std::string::npos)
            << c.name << ": " << error;
    }
    // Nor is a note sung on anything but a Han character.
    for (const std::string text : {"a", "\x1B", "\xEF\xBF\xBF", "\xE3\x80\x82"}) {
        SongPoem sung = poem;
        // The poem's last character is replaced. U+3002, the full stop 。, is printable and valid
        // UTF-8 and must still be refused, so well-formed text is not enough for a note.
        sung.sections[1].lines[1].chars[4].text = text;
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(EncodeSong(song, sung, bytes, error)) << text;
        EXPECT_NE(error.find("not a Han character"), std::string::npos) << error;
    }
}

// A block framed by its length: a second block after it, or a length too
// short for what it holds, is called what it is.
TEST(PoemFile, ASecondBlockAndAShortLengthAreNamed) {
    const SongPoem poem = Quatrain();
    const Song song = Piece(poem);
    const std::vector<std::uint8_t> one = Saved(song, poem);
    const std::size_t block = EncodeSong(song).size();
    std::vector<std::uint8_t> twice = one;
    twice.insert(twice.end(), one.begin() + static_cast<std::ptrdiff_t>(block), one.end());
    std::vector<std::uint8_t> shortLength = one;
    // Three bytes hold the title's length and one byte of the title. The file is cut to match, so
    // the frame itself agrees and the reader fails inside the title. The two upper length bytes
    // are already zero for a block this small.
    shortLength[block + 16] = 3;
    shortLength[block + 17] = 0;
    shortLength.resize(block + kPoemBlockHeader + 3);

    const auto path = std::filesystem::temp_directory_path() /
                      ("sonvale-poem-blocks-" + std::to_string(::getpid()));
    struct Case {
        const char* name;
        // A reference, so the vectors have to outlive the loop; both are locals of the test.
        const std::vector<std::uint8_t>& bytes;
        std::string reason;
    };
    for (const Case& c : {Case{"two blocks", twice, "a second poem block follows the poem"},
                          Case{"a short length", shortLength,
                               "the length 3 at byte " + std::to_string(block + 16) +
                                   " is too short: the block ends inside the title"}}) {
        Song read;
        SongPoem readPoem;
        std::string error;
        EXPECT_FALSE(DecodeSong(c.bytes, read, readPoem, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        // The same read from a file, piece after piece.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        std::int64_t pieces = 0;
        EXPECT_FALSE(ReadFirstPiece(path.string(), read, readPoem, pieces, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        // The tempo is the third field of a piece, so its name in the error would mean that the
        // leftover block bytes had been read as another piece.
        EXPECT_EQ(error.find("tempo"), std::string::npos) << c.name << ": " << error;
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace sonvale
