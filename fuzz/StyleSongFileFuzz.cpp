#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "document/SongFile.h"
#include "document/StyleBlock.h"
#include "engine/Composer.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"

namespace {

// A singing quatrain: two sections of two lines, some notes sung on one
// character with the one before.
const sonvale::Song& Piece() {
    static const sonvale::Song song = [] {
        sonvale::Song composed;
        composed.style = sonvale::SongStyle::kSinging;
        sonvale::SeedSource seeds([] { return std::int64_t{1700000000}; });
        GeneratePiece(composed, 1, seeds);
        return composed;
    }();
    return song;
}

}  // namespace

// The input is the style block's body, after the piece's record and a true
// header, so that every run reaches the block's own fields. A rejected block
// leaves the song as it was, with a reason; an accepted one saves back to the
// very same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > sonvale::kMaxStylePayload + 16) {
        return 0;
    }
    std::vector<std::uint8_t> file = sonvale::EncodeSong(Piece());
    std::size_t record = file.size();
    while (!sonvale::StartsStyleBlock(std::span(file).subspan(record))) {
        --record;  // the record ends where the block's marker starts
    }
    file.resize(record + 12);
    const auto length = static_cast<std::uint32_t>(size);
    for (std::uint32_t v : {1u, length}) {
        for (int i = 0; i < 4; ++i) {
            file.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    file.insert(file.end(), data, data + size);

    sonvale::Song song;
    sonvale::SeedSource seeds([] { return std::int64_t{1}; });
    GeneratePiece(song, 7, seeds);
    const sonvale::Song before = song;
    std::string error;
    if (!sonvale::DecodeSong(file, song, error)) {
        if (error.empty() || std::memcmp(&song, &before, sizeof song) != 0) {
            std::abort();
        }
        return 0;
    }
    if (song.style != sonvale::SongStyle::kSinging || sonvale::EncodeSong(song) != file) {
        std::abort();
    }
    return 0;
}
