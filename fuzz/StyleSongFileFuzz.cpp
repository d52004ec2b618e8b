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
#include "fuzz/FuzzSong.h"

namespace {

// A singing quatrain: two sections of two lines, some notes sung on one
// character with the one before.
const sonvale::Song& Piece() {
    static const sonvale::Song song = sonvale::fuzz::ComposedPiece(1, sonvale::SongStyle::kSinging);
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
    const std::uint8_t marker[12] = {'S', 'V', 'S', 'T', 'Y', 'L', 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    std::vector<std::uint8_t> file = sonvale::EncodeSong(Piece());
    std::size_t record = file.size();
    while (!sonvale::StartsStyleBlock(std::span(file).subspan(record))) {
        --record;  // the record ends where the block's marker starts
    }
    file.resize(record);
    sonvale::fuzz::AppendBlockHeader(file, marker, static_cast<std::uint32_t>(size));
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
