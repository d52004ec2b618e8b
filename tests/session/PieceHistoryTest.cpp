#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/SongFile.h"
#include "engine/Composer.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "session/PieceHistory.h"
#include "tests/document/FileFixtures.h"
#include "tests/engine/QuatrainPoem.h"

namespace sonvale {
namespace {

PieceCopy Composed(std::int32_t form, std::int64_t clock) {
    PieceCopy piece;
    SeedSource seeds([clock] { return clock; });
    GeneratePiece(piece.song, form, seeds);
    piece.song.pieceNumber = static_cast<std::int32_t>(clock % 1000);
    return piece;
}

// A quatrain with one melody composed for it.
PieceCopy WithPoem(std::int64_t clock) {
    PieceCopy piece;
    piece.poem = testing::QuatrainPoem();
    piece.poem.title = "登鹳雀楼";
    piece.poem.author = "王之涣";
    SeedSource seeds([clock] { return clock; });
    EXPECT_TRUE(GeneratePoemPiece(piece.song, piece.poem, seeds));
    return piece;
}

class PieceHistoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("sonvale-history-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Path(const char* name) const { return (folder / name).string(); }
    void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path folder;
};

// Past its capacity the oldest go; 上一首 walks back from the newest to the
// oldest kept, and a piece added again is not kept twice.
TEST_F(PieceHistoryTest, KeepsTheLastHundredAndStepsBack) {
    PieceHistory history;
    EXPECT_FALSE(history.Previous().has_value());
    for (std::int64_t i = 0; i < 130; ++i) {
        EXPECT_EQ(history.Add(Composed(static_cast<std::int32_t>(i % 7 + 1), 1700000000 + i)),
                  static_cast<std::size_t>(std::min<std::int64_t>(i, 99)));
    }
    ASSERT_EQ(history.size(), PieceHistory::kCapacity);
    EXPECT_EQ(history.at(0).file, EncodeSong(Composed(30 % 7 + 1, 1700000030).song));
    EXPECT_EQ(history.Piece(99).song.pieceNumber, 129);
    EXPECT_EQ(history.current(), 99U);

    history.SetCurrent(history.Previous());
    EXPECT_EQ(history.current(), 98U);
    history.SetCurrent(0);
    EXPECT_FALSE(history.Previous().has_value());
    history.SetCurrent(std::nullopt);
    EXPECT_EQ(history.Previous(), 99U);

    // The piece that plays again is not added again; a new one is, and is current.
    EXPECT_EQ(history.Add(history.Piece(99)), 99U);
    EXPECT_EQ(history.size(), PieceHistory::kCapacity);
    history.Add(WithPoem(1700000200));
    EXPECT_EQ(history.at(98).file, EncodeSong(Composed(129 % 7 + 1, 1700000129).song));
    EXPECT_EQ(history.current(), 99U);
}

// Written and read back, as at the next start: the same song files, poems
// and styles included, none current; the file is the pieces' song files one
// after another, so a longer one keeps its last hundred.
TEST_F(PieceHistoryTest, SurvivesARestart) {
    PieceHistory history;
    const PieceCopy poem = WithPoem(1700000300);
    history.Add(Composed(7, 1700000301));
    history.Add(poem);
    history.Add(Composed(3, 1700000302));
    history.SetLiked(1, true);
    std::string error;
    const std::string path = Path("history.song");
    ASSERT_TRUE(history.Save(path, error)) << error;

    PieceHistory again;
    ASSERT_TRUE(again.Load(path, error)) << error;
    ASSERT_EQ(again.size(), 3U);
    EXPECT_EQ(again.Encode(), history.Encode());
    EXPECT_FALSE(again.current().has_value());
    const PieceCopy read = again.Piece(1);
    EXPECT_EQ(read.poem, poem.poem);
    EXPECT_EQ(Saved(read.song, read.poem), Saved(poem.song, poem.poem));
    EXPECT_EQ(read.song.pieceNumber, 0);

    // As `compose --count` writes them: 120 pieces keep their last 100.
    std::vector<std::uint8_t> many;
    for (std::int64_t i = 0; i < 120; ++i) {
        const std::vector<std::uint8_t> one = EncodeSong(Composed(2, 1700000400 + i).song);
        many.insert(many.end(), one.begin(), one.end());
    }
    Write(path, many);
    ASSERT_TRUE(again.Load(path, error)) << error;
    ASSERT_EQ(again.size(), PieceHistory::kCapacity);
    EXPECT_EQ(again.at(0).file, EncodeSong(Composed(2, 1700000420).song));

    // No file yet, or an empty history written: nothing, and no complaint.
    EXPECT_TRUE(again.Load(Path("none"), error)) << error;
    EXPECT_TRUE(again.empty());
    ASSERT_TRUE(again.Save(path, error)) << error;
    EXPECT_EQ(std::filesystem::file_size(path), 0U);
    history.SetCurrent(0);
    EXPECT_TRUE(history.Load(path, error)) << error;
    EXPECT_TRUE(history.empty());
    EXPECT_FALSE(history.Previous().has_value());
}

// A damaged or hostile file is refused whole with its reason, never read in
// part, and the history stays as it was.
TEST_F(PieceHistoryTest, RefusesADamagedFile) {
    const std::vector<std::uint8_t> good = EncodeSong(Composed(1, 1700000500).song);
    std::vector<std::uint8_t> twoAndAHalf = good;
    twoAndAHalf.insert(twoAndAHalf.end(), good.begin(), good.end());
    twoAndAHalf.insert(twoAndAHalf.end(), good.begin(), good.begin() + 40);
    std::vector<std::uint8_t> badTempo = good;
    badTempo[8] = 0;  // tempo 0
    const struct {
        const char* name;
        const char* kind;  // "bytes", "fifo", "folder", "large"
        std::vector<std::uint8_t> bytes;
        const char* reason;  // part of the message
    } cases[] = {
        {"cut short", "bytes", twoAndAHalf, "piece 3"},
        {"tempo zero", "bytes", badTempo, "tempo"},
        {"not a song file", "bytes", {'h', 'e', 'l', 'l', 'o'}, "byte"},
        {"a FIFO", "fifo", {}, "not a regular file"},
        {"a folder", "folder", {}, "not a regular file"},
        {"too large", "large", {}, "too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        if (std::string(c.kind) == "bytes") {
            Write(path, c.bytes);
        } else if (std::string(c.kind) == "fifo") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else if (std::string(c.kind) == "folder") {
            std::filesystem::create_directory(path);
        } else {
            Write(path, good);
            std::filesystem::resize_file(path, PieceHistory::kMaxFileBytes + 1);
        }
        PieceHistory history;
        history.Add(Composed(5, 1700000501));
        std::string error;
        EXPECT_FALSE(history.Load(path, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(history.size(), 1U);
        EXPECT_EQ(history.current(), 0U);
    }
}

}  // namespace
}  // namespace sonvale
