/*
 * Checks that a singing piece's style survives being written to bytes and read back, alone and in
 * a stream of pieces. A file is laid out as the plain record, then the style block of a singing
 * piece, then a poem block if there is a poem. The helpers compose repeatable pieces and work out
 * where the style block and a note's melisma mark lie. The tests compare the bytes at those
 * offsets, decode them over a song that already holds another piece, and damage copies to see
 * which error comes back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "document/PoemBlock.h"
#include "document/SongFile.h"
#include "document/StyleBlock.h"
#include "engine/Composer.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "tests/document/FileFixtures.h"

namespace sonvale {
namespace {

// The reasons are matched in English, the language SongFileTest sets for all.

SeedSource Seeds(std::int32_t counter) {
    // With the clock held still, the counter alone decides the seed: counter 3 gives 1700000003
    // for the first piece.
    return SeedSource([] { return std::int64_t{1700000000}; }, counter);
}

Song SungPoemPiece(const SongPoem& poem, std::int32_t counter = 0) {
    Song song;
    song.style = SongStyle::kSinging;
    SeedSource seeds = Seeds(counter);
    EXPECT_TRUE(GeneratePoemPiece(song, poem, seeds));
    return song;
}

Song Composed(SongStyle style, std::int32_t form, std::int32_t counter = 0) {
    Song song;
    // The style goes in before composing, since GeneratePiece is handed just the form and the
    // seeds and has to find the style in the song.
    song.style = style;
    SeedSource seeds = Seeds(counter);
    EXPECT_TRUE(GeneratePiece(song, form, seeds));
    return song;
}

// The size of the plain record: the header, and per line its count and 14
// bytes a note.
std::size_t RecordSize(const Song& song) {
    std::size_t size = 28;
    for (int s = 0; s < song.sectionCount; ++s) {
        size += 4;
        for (int l = 0; l < song.lineCount[s]; ++l) {
            // A section of two lines with 5 notes each takes 4 + 2 * (4 + 70) = 152 bytes on top
            // of the 28.
            size += 4 + 14 * static_cast<std::size_t>(song.noteCount[s][l]);
        }
    }
    return size;
}

// Where the melisma mark of slot n of line (s, l) lies in the file.
std::size_t MarkAt(const Song& song, int s, int l, int n) {
    // The style, the beats per bar and the pickup take the three bytes between the block's header
    // and the first mark. The marks follow at one byte a slot, and slot 0 is the last note heard
    // of its line.
    std::size_t at = RecordSize(song) + kStyleBlockHeader + 3;
    for (int ss = 0; ss < song.sectionCount; ++ss) {
        for (int ll = 0; ll < song.lineCount[ss]; ++ll) {
            if (ss == s && ll == l) {
                return at + static_cast<std::size_t>(n);
            }
            at += static_cast<std::size_t>(song.noteCount[ss][ll]);
        }
    }
    return at;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Widened before the shift, so that a high byte moved up by 24 bits stays unsigned. The
        // bytes 10, 1, 0, 0 give 10 + 256 = 266.
        value |= std::uint32_t{bytes[at + i]} << (8 * i);
    }
    return value;
}

bool SameStyle(const Song& a, const Song& b) {
    // The whole melisma array is compared, slots beyond the piece included, so marks left over
    // from another piece count as a difference.
    return a.style == b.style && a.beatsPerBar == b.beatsPerBar && a.pickup == b.pickup &&
           std::memcmp(a.melisma, b.melisma, sizeof a.melisma) == 0;
}

TEST(StyleFile, ASingingPieceKeepsItsStyleAndAClassicOneIsThePlainRecord) {
    const SongPoem poem = Quatrain();
    struct Case {
        const char* name;
        Song song;
        SongPoem poem;
    };
    const Case cases[] = {
        {"a composed piece", Composed(SongStyle::kSinging, 7, 3), {}},
        {"a poem's melody", SungPoemPiece(poem), poem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = Saved(c.song, c.poem);
        const std::size_t record = RecordSize(c.song);
        ASSERT_TRUE(StartsStyleBlock(std::span(bytes).subspan(record)));
        std::size_t notes = 0;
        bool melisma = false;
        for (int s = 0; s < c.song.sectionCount; ++s) {
            for (int l = 0; l < c.song.lineCount[s]; ++l) {
                for (int n = 0; n < c.song.noteCount[s][l]; ++n, ++notes) {
                    EXPECT_EQ(bytes[MarkAt(c.song, s, l, n)], c.song.melisma[s][l][n]);
                    melisma = melisma || c.song.melisma[s][l][n] != 0;
                }
            }
        }
        // At least one mark has to be set, or the byte comparison above would be zeros against
        // zeros.
        EXPECT_TRUE(melisma);
        EXPECT_EQ(Le32(bytes, record + 12), 1u);
        // The stored length counts what follows the 20 header bytes: style, beats and pickup, then
        // a byte a note, so 20 notes give 23.
        EXPECT_EQ(Le32(bytes, record + 16), 3 + notes);
        EXPECT_EQ(bytes[record + 20], 1);
        EXPECT_EQ(bytes[record + 21], c.song.beatsPerBar);
        EXPECT_EQ(bytes[record + 22], c.song.pickup);
        const std::size_t end = record + kStyleBlockHeader + 3 + notes;
        // Without a poem the file stops right after the marks; with one, the poem block begins at
        // that very byte.
        EXPECT_EQ(c.poem.empty(), bytes.size() == end);
        EXPECT_EQ(!c.poem.empty(), StartsPoemBlock(std::span(bytes).subspan(end)));

        // Decoding goes into a song that already holds a classic piece, so style fields the reader
        // failed to set would show up below.
        Song read = Composed(SongStyle::kClassic, 3);
        SongPoem readPoem;
        std::string error;
        ASSERT_TRUE(DecodeSong(bytes, read, readPoem, error)) << error;
        EXPECT_TRUE(SameStyle(read, c.song));
        EXPECT_TRUE(readPoem == c.poem);
        EXPECT_EQ(Saved(read, readPoem), bytes);

        // Reading a classic file over it gives a classic piece again.
        const Song classic = Composed(SongStyle::kClassic, 2);
        ASSERT_TRUE(DecodeSong(EncodeSong(classic), read, error)) << error;
        EXPECT_TRUE(SameStyle(read, Song{}));
        EXPECT_EQ(EncodeSong(read), EncodeSong(classic));
    }
    // A classic piece writes none of the singing fields, whatever they hold.
    Song classic = Composed(SongStyle::kClassic, 1);
    const std::vector<std::uint8_t> plain = EncodeSong(classic);
    classic.beatsPerBar = 4;
    classic.pickup = 2;
    classic.melisma[0][0][1] = 1;
    EXPECT_EQ(EncodeSong(classic), plain);
    EXPECT_EQ(plain.size(), RecordSize(classic));
}

TEST(StyleFile, DamagedStyleBlocksAreRefusedAndLeaveThePieceAlone) {
    const SongPoem poem = Quatrain();
    const Song song = SungPoemPiece(poem);
    const std::vector<std::uint8_t> good = Saved(song, poem);
    const std::vector<std::uint8_t> bare = EncodeSong(song);
    // A poem block whose line is a character short, behind the whole piece.
    SongPoem shortLine = poem;
    shortLine.sections[1].lines[0].chars.pop_back();
    std::vector<std::uint8_t> shortPoem = bare;
    std::string why;
    EXPECT_TRUE(EncodePoemBlock(shortLine, shortPoem, why)) << why;
    // Offsets from here: version at 12, length at 16, style at 20, beats at 21, pickup at 22,
    // marks from 23.
    const std::size_t block = RecordSize(song);
    // A line's first note, a rest, if any, and a note that follows a sung one.
    const std::size_t first = MarkAt(song, 1, 0, song.noteCount[1][0] - 1);
    std::size_t rest = 0;
    std::size_t follower = 0;
    for (int l = 0; l < 2; ++l) {
        // Slot n + 1 is heard just before slot n, so the bound leaves out the line's first note,
        // which has no note before it. A pitch with its low four bits at zero is a rest.
        for (int n = 0; n + 1 < song.noteCount[0][l]; ++n) {
            if ((song.pitch[0][l][n] & 15) == 0) {
                rest = MarkAt(song, 0, l, n);
            } else if ((song.pitch[0][l][n + 1] & 15) != 0 && song.melisma[0][l][n] == 0) {
                follower = MarkAt(song, 0, l, n);
            }
        }
    }
    // Zero means that nothing was found, as a mark lies behind the record and can't be at offset
    // 0. Without these checks the edits would hit the file's first byte.
    ASSERT_NE(rest, 0u);
    ASSERT_NE(follower, 0u);

    using Edit = std::function<void(std::vector<std::uint8_t>&)>;
    // The edit copies its offset and value, because it runs after this call has returned.
    const auto set = [](std::size_t at, std::uint8_t value) -> Edit {
        return [=](std::vector<std::uint8_t>& b) { b[at] = value; };
    };
    const auto cut = [](std::size_t size) -> Edit {
        return [=](std::vector<std::uint8_t>& b) { b.resize(size); };
    };
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>& bytes;
        Edit edit;
        std::string error;
    };
    const std::string at = " (byte ";
    // Offsets 12 and 16 lie in the plain record and hold the note unit and the form. The values
    // set there are refused because the piece is a singing one, hence the "style:" in front.
    const Case cases[] = {
        {"cut in the header", good, cut(block + 15),
         "style: the file ends inside the style block's header" + at + std::to_string(block + 15)},
        {"unknown version", good, set(block + 12, 2),
         "style: version 2 is not known; it may come from a newer program" + at +
             std::to_string(block + 12)},
        {"a length for other notes", good, set(block + 16, 10),
         "style: length 10 is not " + std::to_string(Le32(good, block + 16)) +
             ", the length for a piece of "},
        {"cut in the marks", good, cut(block + 25), "style: the file ends inside the style block"},
        {"style 0", good, set(block + 20, 0), "style: a classic piece has no style block"},
        {"style 7", good, set(block + 20, 7), "style: style 7 is not known"},
        {"note unit 8", good, set(12, 8), "style: a singing piece's note unit 8 is not 4"},
        {"form 9", good, set(16, 9), "style: a singing piece's form 9 is outside 1..7"},
        {"3 beats a bar", good, set(block + 21, 3), "style: beats per bar 3 is not 2 or 4"},
        {"a pickup of a whole bar", good,
         [&](auto& b) {
             // Two beats of 4 units make a bar of 8, so the largest pickup is 7. The beats are set
             // too, since a bar of 4 beats has 16 units and would let 8 pass.
             b[block + 21] = 2;
             b[block + 22] = 8;
         },
         "style: pickup 8 is not below the bar's 8 units" + at + std::to_string(block + 22)},
        {"mark 2", good, set(follower, 2), "melisma mark 2 is not 0 or 1"},
        {"a melisma rest", good, set(rest, 1), "a rest carries a melisma mark"},
        {"a line opening on a melisma", good, set(first, 1),
         "style: section 2, line 1, note " + std::to_string(song.noteCount[1][0]) +
             ": a melisma note follows no sung note" + at + std::to_string(first)},
        {"a poem line a character short", shortPoem, [](auto&) {},
         "poem: section 2, line 1: 4 characters for a line of 5 sung syllables"},
        {"a stray byte", bare, [](auto& b) { b.push_back(0); },
         "1 unexpected bytes after the style block" + at + std::to_string(bare.size())},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = c.bytes;
        c.edit(bytes);
        ExpectRefused(bytes, Composed(SongStyle::kClassic, 4), c.error, c.name);
    }
}

TEST(StyleFile, StreamsMixTheStyles) {
    const SongPoem poem = Quatrain();
    const Song sung = SungPoemPiece(poem, 1);
    const Song classic = Composed(SongStyle::kClassic, 5, 2);
    const Song composed = Composed(SongStyle::kSinging, 2, 3);
    std::vector<std::uint8_t> damaged = EncodeSong(composed);
    // Breaks the beats per bar but leaves the lengths intact, so the reader gets as far as the
    // value itself.
    damaged[RecordSize(composed) + 21] = 5;
    struct Case {
        const char* name;
        std::vector<std::vector<std::uint8_t>> parts;
        std::size_t good;   // the parts read before the error, if any
        const char* error;  // "" for a clean end
    };
    const Case cases[] = {
        {"every kind",
         {Saved(sung, poem), EncodeSong(classic), EncodeSong(composed), EncodeSong(sung)},
         4,
         ""},
        {"a damaged third",
         {EncodeSong(composed), Saved(sung, poem), damaged},
         2,
         "piece 3, style: beats per bar 5 is not 2 or 4"},
    };
    const auto path = std::filesystem::temp_directory_path() /
                      ("sonvale-style-stream-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        std::vector<std::uint8_t> all;
        for (const auto& part : c.parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the reader opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(all.data()),
                   static_cast<std::streamsize>(all.size()));
        SongStreamReader in;
        std::string error;
        ASSERT_TRUE(in.Open(path.string(), error)) << error;
        Song song;
        SongPoem read;
        std::vector<std::vector<std::uint8_t>> pieces;
        // Next returns false at the clean end as well as on a damaged piece; the error text tells
        // the two apart.
        while (in.Next(song, read, error)) {
            // The song and the poem are reused, so a poem left from the piece before would change
            // these bytes. In the first case a classic piece comes right after one with a poem.
            pieces.push_back(Saved(song, read));
        }
        EXPECT_EQ(pieces,
                  std::vector<std::vector<std::uint8_t>>(
                      c.parts.begin(), c.parts.begin() + static_cast<std::ptrdiff_t>(c.good)))
            << c.name;
        // Searching for "" succeeds in whatever string, so the clean case depends on the next
        // check.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.empty(), *c.error == '\0') << c.name;
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace sonvale
