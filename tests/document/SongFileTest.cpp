/*
 * Checks the plain song format, from single pieces in memory to files and streams of several
 * pieces. Small files are built field by field from little-endian integers, so that a fault can be
 * put at a known byte; composed songs serve for the round trips. Decoding must restore the saved
 * fields, leave the rest of the song alone, and on bad input change nothing and name the place and
 * the byte. Messages are compared as text, so the language is a shared global state: it is set to
 * English before the tests run, and the one test that changes it sets it back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "document/SongFile.h"
#include "engine/Composer.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"
#include "i18n/Catalogue.h"

namespace sonvale {
namespace {

// The reasons matched in these tests are the English ones, whatever the
// locale of the one who runs them.
class EnglishMessages : public ::testing::Environment {
  public:
    // Runs once before the first test. A test that switches the language has to restore it itself,
    // since nothing here runs between tests.
    void SetUp() override { i18n::SetLanguage(i18n::Language::English); }
};
// Initialising this variable is what registers the environment, before main starts the tests.
// GoogleTest takes ownership of the object, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const kEnglish =
    ::testing::AddGlobalTestEnvironment(new EnglishMessages);

// Low byte first: 70 becomes 46 00 00 00. The cast to unsigned makes the shifts plain bit moves
// for negative values too, so -1 gives four bytes FF.
std::vector<std::uint8_t> Int32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
            static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
}

// A file built from int32 fields, with 14-byte note records given as {pitch, d, v, c}.
struct FileBuilder {
    std::vector<std::uint8_t> bytes;
    // Appends one field and returns the builder for chaining. Values are not checked, which lets
    // the tests write files that break the format's limits.
    FileBuilder& I(std::int32_t v) {
        const auto b = Int32(v);
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    // Two bytes of pitch and three int32 fields make the 14 bytes of a record.
    FileBuilder& Note(std::uint16_t pitch, std::int32_t d, std::int32_t v, std::int32_t c) {
        bytes.push_back(static_cast<std::uint8_t>(pitch));
        bytes.push_back(static_cast<std::uint8_t>(pitch >> 8));
        return I(d).I(v).I(c);
    }
};

// key 2, mode 6, tempo 70, unit 4, form 7, anchor 3, one section of one line of two notes.
std::vector<std::uint8_t> TwoNoteFile() {
    // The seven header fields take bytes 0 to 27, the line count is at 28 and the note count at
    // 32. The notes start at 36 and 50, with duration, velocity and chord at 2, 6 and 10 within
    // each, and the file ends at 64. The tests below rely on these offsets, so a field added or
    // moved here changes their expected bytes. The vector is copied out before the temporary
    // builder dies.
    return FileBuilder{}
        .I(2)
        .I(6)
        .I(70)
        .I(4)
        .I(7)
        .I(3)
        .I(1)
        .I(1)
        .I(2)
        .Note(0xFFF3, 16, 120, 1)
        .Note(17, 8, 90, 0)
        .bytes;
}

// The form is set on the song before the call, since GeneratePiece is not passed one. The fixed
// clock keeps the time of the run out of the seed.
Song Composed(std::int32_t form) {
    Song song;
    song.form = form;
    SeedSource seeds([] { return std::int64_t{1700000000}; });
    GeneratePiece(song, 0, seeds);
    return song;
}

// Compares the whole struct, including cursors and notes beyond the current counts, which
// comparing two encodings would miss.
bool SameBytes(const Song& a, const Song& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(SongFile, Sizes) {
    Song empty;
    // A song without sections is just the header, 7 * 4 = 28 bytes.
    EXPECT_EQ(EncodeSong(empty).size(), 28u);
    Song loaded;
    std::string error;
    ASSERT_TRUE(DecodeSong(TwoNoteFile(), loaded, error)) << error;
    // 28 for the header, 4 for the line count, 4 for the note count and 2 * 14 for the notes.
    EXPECT_EQ(EncodeSong(loaded).size(), 64u);
    EXPECT_EQ(EncodeSong(loaded), TwoNoteFile());
}

TEST(SongFile, LoadReplacesOnlyTheSavedFields) {
    // Starts from a composed song with cursor values set by hand, so that a decoder which clears
    // the song or builds a fresh one would be caught.
    Song song = Composed(3);
    song.pieceNumber = 12;
    song.cursorSection = 1;
    song.cursorNote = 3;
    song.currentChord = 4;
    // Section 3 lies beyond the single section of the loaded file, so its old contents must
    // survive. The value is taken before the decode overwrites the rest.
    const std::int32_t staleVelocity = song.velocity[2][0][3];
    std::string error;
    ASSERT_TRUE(DecodeSong(TwoNoteFile(), song, error)) << error;
    EXPECT_EQ(song.keyOffset, 2);
    EXPECT_EQ(song.mode, 6);
    EXPECT_EQ(song.tempo, 70);
    EXPECT_EQ(song.form, 7);
    EXPECT_EQ(song.anchorDegree, 3);
    EXPECT_EQ(song.sectionCount, 1);
    // The top bit of the pitch is set, so reading it as a signed 16-bit number would give -13
    // here.
    EXPECT_EQ(song.pitch[0][0][0], 0xFFF3);
    EXPECT_EQ(song.duration[0][0][1], 8);
    EXPECT_EQ(song.chord[0][0][0], 1);
    EXPECT_EQ(song.pieceNumber, 12);
    EXPECT_EQ(song.cursorSection, 1);
    EXPECT_EQ(song.cursorNote, 3);
    EXPECT_EQ(song.currentChord, 4);
    EXPECT_EQ(song.velocity[2][0][3], staleVelocity);
}

TEST(SongFile, RoundTripOfEveryForm) {
    for (std::int32_t form = 1; form <= 7; ++form) {
        const Song original = Composed(form);
        Song loaded;
        std::string error;
        ASSERT_TRUE(DecodeSong(EncodeSong(original), loaded, error)) << error;
        // The encodings are compared rather than the songs, because fields that are not saved need
        // not agree between a fresh song and a composed one.
        EXPECT_EQ(EncodeSong(loaded), EncodeSong(original)) << "form " << form;
    }
}

TEST(SongFile, MalformedFilesAreRejectedAndLeaveTheSongAlone) {
    const std::vector<std::uint8_t> good = TwoNoteFile();
    auto truncated = [&](std::size_t size) {
        return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(size));
    };
    // Overwrites the four bytes of one field in a copy, leaving the file's size and its other
    // fields as they were.
    auto withInt = [&](std::size_t offset, std::int32_t value) {
        auto bytes = good;
        const auto b = Int32(value);
        std::copy(b.begin(), b.end(), bytes.begin() + static_cast<long>(offset));
        return bytes;
    };
    // Only a header, with no section data behind it. A bad section count must therefore be refused
    // on its own, before the reader looks for the sections.
    auto header = [](std::int32_t tempo, std::int32_t sections) {
        return FileBuilder{}.I(0).I(0).I(tempo).I(4).I(1).I(5).I(sections).bytes;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    auto trailing = good;
    trailing.push_back(0);
    // A cut inside a field is reported at the field's first byte, not where the data ends: 10
    // bytes stop within the tempo, which starts at 8, and 45 bytes leave three of the four
    // velocity bytes that start at 42. The counts are tried one past their limits, 17 sections, 5
    // lines and 14 notes, and below zero.
    const Case cases[] = {
        {"empty file", {}, "the file ends before the key (byte 0)"},
        {"inside the header", truncated(10), "the file ends before the tempo (byte 8)"},
        {"before the line count", truncated(28),
         "section 1: the file ends before the number of lines (byte 28)"},
        {"inside a note record", truncated(45),
         "section 1, line 1, note 1: the file ends before the velocity (byte 42)"},
        {"last byte missing", truncated(63),
         "section 1, line 1, note 2: the file ends before the chord (byte 60)"},
        {"tempo 0", withInt(8, 0), "tempo 0 is below 1 (byte 8)"},
        {"negative tempo", withInt(8, -90), "tempo -90 is below 1 (byte 8)"},
        {"17 sections", header(90, 17), "number of sections 17 is outside 0..16 (byte 24)"},
        {"negative sections", header(90, -1), "number of sections -1 is outside 0..16 (byte 24)"},
        {"5 lines", withInt(28, 5), "section 1: number of lines 5 is outside 0..4 (byte 28)"},
        {"14 notes", withInt(32, 14),
         "section 1, line 1: number of notes 14 is outside 0..13 (byte 32)"},
        {"negative notes", withInt(32, -2),
         "section 1, line 1: number of notes -2 is outside 0..13 (byte 32)"},
        {"negative duration", withInt(38, -1),
         "section 1, line 1, note 1: duration -1 is below 0 (byte 38)"},
        {"second note's duration", withInt(52, -7),
         "section 1, line 1, note 2: duration -7 is below 0 (byte 52)"},
        {"trailing byte", trailing, "1 unexpected bytes after the last note (byte 64)"},
    };
    for (const Case& c : cases) {
        // Composed anew for each case, so that damage from one cannot show up in the next.
        Song song = Composed(4);
        const Song before = song;
        std::string error;
        EXPECT_FALSE(DecodeSong(c.bytes, song, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(SameBytes(song, before)) << c.name;
    }
}

// Each reason is one sentence in either language, naming the place as a person
// counts and the byte for those who need it; the Chinese orders the parts its own way.
TEST(SongFile, ReasonsInEnglishAndChinese) {
    const std::vector<std::uint8_t> good = TwoNoteFile();
    auto withInt = [&](std::size_t offset, std::int32_t value) {
        auto bytes = good;
        const auto b = Int32(value);
        std::copy(b.begin(), b.end(), bytes.begin() + static_cast<long>(offset));
        return bytes;
    };
    auto trailing = good;
    trailing.push_back(0);
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* english;
        const char* chinese;
    };
    // These are whole messages, compared for equality, so a change of wording or punctuation in
    // either language has to be made here as well.
    const Case cases[] = {
        {{}, "the file ends before the key (byte 0)", "文件在读到调号之前就结束了（第 0 字节）"},
        {std::vector<std::uint8_t>(good.begin(), good.begin() + 45),
         "section 1, line 1, note 1: the file ends before the velocity (byte 42)",
         "文件在读到第 1 段第 1 句第 1 个音的力度之前就结束了（第 42 字节）"},
        {withInt(8, 0), "tempo 0 is below 1 (byte 8)", "速度是 0，不应小于 1（第 8 字节）"},
        {withInt(32, 14), "section 1, line 1: number of notes 14 is outside 0..13 (byte 32)",
         "第 1 段第 1 句的音数是 14，应在 0 到 13 之间（第 32 字节）"},
        {withInt(52, -7), "section 1, line 1, note 2: duration -7 is below 0 (byte 52)",
         "第 1 段第 1 句第 2 个音的时值是 -7，不应小于 0（第 52 字节）"},
        {trailing, "1 unexpected bytes after the last note (byte 64)",
         "最后一个音之后多出 1 个字节（第 64 字节）"},
    };
    for (const auto language : {i18n::Language::English, i18n::Language::Chinese}) {
        // The same bytes are decoded under both languages. The loop ends in Chinese, and the
        // stream checks below depend on that.
        i18n::SetLanguage(language);
        for (const Case& c : cases) {
            Song song;
            std::string error;
            EXPECT_FALSE(DecodeSong(c.bytes, song, error));
            EXPECT_EQ(error, language == i18n::Language::Chinese ? c.chinese : c.english);
        }
    }

    // A stream names the piece, and a stray tail the piece it follows.
    std::vector<std::uint8_t> stream = good;
    // Twelve bytes are less than a header, so they count as a stray tail of piece 1, starting at
    // byte 64.
    stream.insert(stream.end(), good.begin(), good.begin() + 12);
    auto thirdCut = good;
    thirdCut.insert(thirdCut.end(), good.begin(), good.end());
    // Two whole pieces take 128 bytes and the third stops within the velocity at its byte 42, so
    // the reported byte is 128 + 42 = 170.
    thirdCut.insert(thirdCut.end(), good.begin(), good.begin() + 45);
    const struct {
        std::vector<std::uint8_t> bytes;
        const char* chinese;
    } streams[] = {
        {stream, "x.song：第 1 首之后多出 12 个字节（第 64 字节）"},
        {thirdCut,
         "x.song：第 3 首，文件在读到第 1 段第 1 句第 1 个音的力度之前就结束了（第 170 字节）"},
    };
    for (const auto& c : streams) {
        // fmemopen takes a pointer to writable memory, hence the copy. It is declared before the
        // reader so that it outlives it.
        std::vector<std::uint8_t> bytes = c.bytes;
        SongStreamReader in;
        in.Open(::fmemopen(bytes.data(), bytes.size(), "rb"), "x.song");
        Song song;
        std::string error;
        // Reads to the first failure; only the error left by the last call matters here.
        while (in.Next(song, error)) {
        }
        EXPECT_EQ(error, c.chinese);
    }
    // Other tests match English text. The checks above are all EXPECT, which do not return early,
    // so this line is reached even when one fails.
    i18n::SetLanguage(i18n::Language::English);
}

TEST(SongFile, FilesOnDisk) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("sonvale-songfile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "piece").string();
    const Song original = Composed(2);
    std::string error;
    ASSERT_TRUE(WriteSongFile(path, original, error)) << error;
    Song loaded;
    ASSERT_TRUE(ReadSongFile(path, loaded, error)) << error;
    EXPECT_EQ(EncodeSong(loaded), EncodeSong(original));
    // One entry means that the writer has left no temporary file beside the piece.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

    // Missing files and directories name the path; a failed write leaves no file.
    EXPECT_FALSE(ReadSongFile((dir / "missing").string(), loaded, error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_FALSE(ReadSongFile(dir.string(), loaded, error));
    EXPECT_FALSE(WriteSongFile((dir / "no" / "such").string(), original, error));
    // The refused write must not have added anything, neither a file nor the missing directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

    // A file far longer than any song is refused before it is parsed.
    std::ofstream(dir / "big", std::ios::binary) << std::string(1 << 20, '\0');
    EXPECT_FALSE(ReadSongFile((dir / "big").string(), loaded, error));
    EXPECT_NE(error.find("longer than"), std::string::npos) << error;
    // A plain song is at most 28 + 16 * (4 + 4 * (4 + 13 * 14)) = 11996 bytes, against 1048576
    // here. The zeros would also fail as tempo 0, so the wording checked above shows that the size
    // is tested first.
    std::filesystem::remove_all(dir);
}

// Several pieces one after another, as `compose --count` writes them: each is
// read in turn, and a damaged one is named by its place in the file.
TEST(SongFile, StreamsOfPieces) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("sonvale-stream-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::vector<std::uint8_t> one = TwoNoteFile();
    const std::vector<std::uint8_t> other = EncodeSong(Composed(1));
    auto join = [](std::initializer_list<std::vector<std::uint8_t>> parts) {
        std::vector<std::uint8_t> all;
        for (const auto& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    // Drops bytes from the end of its own copy. The count must not exceed the size, or the
    // subtraction would wrap round.
    auto cut = [](std::vector<std::uint8_t> bytes, std::size_t drop) {
        bytes.resize(bytes.size() - drop);
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::vector<std::vector<std::uint8_t>> pieces;  // read back, in order
        const char* error;                              // after them; "" for a clean end
    };
    // What follows a piece counts as another piece once it fills a 28-byte header: 27 bytes are a
    // stray tail at byte 64, while 28 are piece 2, which fails for want of a line count at 64 + 28
    // = 92. The bad tempo of the third piece is at 128 + 8 = 136. An empty file is an error, not a
    // clean end without pieces.
    const Case cases[] = {
        {"one piece", one, {one}, ""},
        {"three pieces", join({one, other, one}), {one, other, one}, ""},
        {"empty file", {}, {}, "the file ends before the key (byte 0)"},
        {"second piece cut short",
         join({one, cut(other, 3)}),
         {one},
         "piece 2, section 2, line 2, note 5: the file ends before the chord"},
        {"one stray byte", join({one, {7}}), {one}, "1 unexpected bytes after piece 1 (byte 64)"},
        {"a header cut short",
         join({one, cut(other, other.size() - 27)}),
         {one},
         "27 unexpected bytes after piece 1 (byte 64)"},
        {"a second piece cut after its header",
         join({one, cut(other, other.size() - 28)}),
         {one},
         "piece 2, section 1: the file ends before the number of lines (byte 92)"},
        {"tempo 0 in the third",
         join({one, one, FileBuilder{}.I(0).I(0).I(0).I(4).I(1).I(5).I(0).bytes}),
         {one, one},
         "piece 3, tempo 0 is below 1 (byte 136)"},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / "stream").string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        SongStreamReader in;
        std::string error;
        // Opening succeeds for the empty file too; its fault comes from the first Next.
        ASSERT_TRUE(in.Open(path, error)) << error;
        Song song;
        std::vector<std::vector<std::uint8_t>> read;
        // One song is reused for the whole stream, so notes of a longer piece may remain behind a
        // shorter one. EncodeSong writes only what the counts cover, which keeps them out of the
        // comparison.
        while (in.Next(song, error)) {
            read.push_back(EncodeSong(song));
        }
        EXPECT_EQ(read, c.pieces) << c.name;
        // A damaged piece is not counted, only those that were returned whole.
        EXPECT_EQ(in.PiecesRead(), static_cast<std::int64_t>(c.pieces.size())) << c.name;
        if (*c.error == '\0') {
            EXPECT_EQ(error, "") << c.name;
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
            // With position 0, rfind can match only at the start, so this requires the message to
            // begin with the path.
            EXPECT_EQ(error.rfind(path, 0), 0u) << c.name << ": " << error;
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sonvale
