#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "document/SongFile.h"
#include "engine/Composer.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"

namespace sonvale {
namespace {

std::vector<std::uint8_t> Int32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
            static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
}

// A file built from int32 fields, with 14-byte note records given as {pitch, d, v, c}.
struct FileBuilder {
    std::vector<std::uint8_t> bytes;
    FileBuilder& I(std::int32_t v) {
        const auto b = Int32(v);
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    FileBuilder& Note(std::uint16_t pitch, std::int32_t d, std::int32_t v, std::int32_t c) {
        bytes.push_back(static_cast<std::uint8_t>(pitch));
        bytes.push_back(static_cast<std::uint8_t>(pitch >> 8));
        return I(d).I(v).I(c);
    }
};

// key 2, mode 6, tempo 70, unit 4, form 7, anchor 3, one section of one line of two notes.
std::vector<std::uint8_t> TwoNoteFile() {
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

Song Composed(std::int32_t form) {
    Song song;
    song.form = form;
    SeedSource seeds([] { return std::int64_t{1700000000}; });
    GeneratePiece(song, 0, seeds);
    return song;
}

bool SameBytes(const Song& a, const Song& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(SongFile, Sizes) {
    Song empty;
    EXPECT_EQ(EncodeSong(empty).size(), 28u);
    Song loaded;
    std::string error;
    ASSERT_TRUE(DecodeSong(TwoNoteFile(), loaded, error)) << error;
    EXPECT_EQ(EncodeSong(loaded).size(), 64u);
    EXPECT_EQ(EncodeSong(loaded), TwoNoteFile());
}

TEST(SongFile, LoadReplacesOnlyTheSavedFields) {
    Song song = Composed(3);
    song.pieceNumber = 12;
    song.cursorSection = 1;
    song.cursorNote = 3;
    song.currentChord = 4;
    const std::int32_t staleVelocity = song.velocity[2][0][3];
    std::string error;
    ASSERT_TRUE(DecodeSong(TwoNoteFile(), song, error)) << error;
    EXPECT_EQ(song.keyOffset, 2);
    EXPECT_EQ(song.mode, 6);
    EXPECT_EQ(song.tempo, 70);
    EXPECT_EQ(song.form, 7);
    EXPECT_EQ(song.anchorDegree, 3);
    EXPECT_EQ(song.sectionCount, 1);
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
        EXPECT_EQ(EncodeSong(loaded), EncodeSong(original)) << "form " << form;
    }
}

TEST(SongFile, MalformedFilesAreRejectedAndLeaveTheSongAlone) {
    const std::vector<std::uint8_t> good = TwoNoteFile();
    auto truncated = [&](std::size_t size) {
        return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(size));
    };
    auto withInt = [&](std::size_t offset, std::int32_t value) {
        auto bytes = good;
        const auto b = Int32(value);
        std::copy(b.begin(), b.end(), bytes.begin() + static_cast<long>(offset));
        return bytes;
    };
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
    const Case cases[] = {
        {"empty file", {}, "keyOffset at byte 0: the file ends early"},
        {"inside the header", truncated(10), "tempo at byte 8: the file ends early"},
        {"before the line count", truncated(28), "lineCount[0] at byte 28"},
        {"inside a note record", truncated(45), "velocity[0][0][0] at byte 42"},
        {"last byte missing", truncated(63), "chord[0][0][1] at byte 60"},
        {"tempo 0", withInt(8, 0), "tempo at byte 8: 0 is out of range"},
        {"negative tempo", withInt(8, -90), "tempo at byte 8"},
        {"17 sections", header(90, 17), "sectionCount at byte 24: 17 is out of range"},
        {"negative sections", header(90, -1), "sectionCount at byte 24"},
        {"5 lines", withInt(28, 5), "lineCount[0] at byte 28: 5 is out of range"},
        {"14 notes", withInt(32, 14), "noteCount[0][0] at byte 32: 14 is out of range"},
        {"negative notes", withInt(32, -2), "noteCount[0][0] at byte 32"},
        {"negative duration", withInt(38, -1), "duration[0][0][0] at byte 38"},
        {"trailing byte", trailing, "end of file at byte 64: 1 unexpected bytes"},
    };
    for (const Case& c : cases) {
        Song song = Composed(4);
        const Song before = song;
        std::string error;
        EXPECT_FALSE(DecodeSong(c.bytes, song, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(SameBytes(song, before)) << c.name;
    }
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
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

    // Missing files and directories name the path; a failed write leaves no file.
    EXPECT_FALSE(ReadSongFile((dir / "missing").string(), loaded, error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_FALSE(ReadSongFile(dir.string(), loaded, error));
    EXPECT_FALSE(WriteSongFile((dir / "no" / "such").string(), original, error));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

    // A file far longer than any song is refused before it is parsed.
    std::ofstream(dir / "big", std::ios::binary) << std::string(1 << 20, '\0');
    EXPECT_FALSE(ReadSongFile((dir / "big").string(), loaded, error));
    EXPECT_NE(error.find("longer than"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sonvale
