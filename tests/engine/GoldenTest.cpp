#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "document/SongFile.h"
#include "engine/Composer.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"

namespace sonvale {
namespace {

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// Each line of golden_pieces.txt: form, form request, note unit, clock, counter and
// the song file of the piece composed from a fresh song, in hex. The pieces were
// checked against an independent implementation of the engine.
TEST(Golden, PinnedPiecesStayTheSame) {
    std::ifstream file(SONVALE_SOURCE_DIR "/tests/engine/golden_pieces.txt");
    ASSERT_TRUE(file) << "golden_pieces.txt is missing";
    std::string line;
    int checked = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::int32_t form = 0, request = 0, unit = 0, counter = 0;
        std::int64_t clock = 0;
        std::string expected;
        ASSERT_TRUE(fields >> form >> request >> unit >> clock >> counter >> expected) << line;
        Song song;
        song.form = form;
        song.noteUnit = unit;
        SeedSource seeds([clock] { return clock; }, counter);
        GeneratePiece(song, request, seeds);
        EXPECT_EQ(Hex(EncodeSong(song)), expected)
            << "form " << form << " request " << request << " clock " << clock;
        ++checked;
    }
    EXPECT_GE(checked, 14);
}

}  // namespace
}  // namespace sonvale
