#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "document/PoemBlock.h"
#include "document/SongFile.h"
#include "engine/Composer.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "fuzz/FuzzSong.h"

namespace {

// A quatrain's piece: two sections of two lines of five notes.
const sonvale::Song& Piece() {
    static const sonvale::Song song = sonvale::fuzz::ComposedPiece(1);
    return song;
}

}  // namespace

// The input is the poem block's body, after a valid piece and a true header,
// so that every run reaches the poem's own fields. A rejected block leaves the
// piece and the poem as they were, with a reason; an accepted one saves back
// to the very same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > sonvale::kMaxPoemPayload + 16) {
        return 0;
    }
    std::vector<std::uint8_t> file = sonvale::EncodeSong(Piece());
    const std::size_t plain = file.size();
    const std::uint8_t marker[12] = {'S', 'V', 'P', 'O', 'E', 'M', 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    sonvale::fuzz::AppendBlockHeader(file, marker, static_cast<std::uint32_t>(size));
    file.insert(file.end(), data, data + size);
    if (!sonvale::StartsPoemBlock(std::span(file).subspan(plain))) {
        std::abort();
    }

    sonvale::Song song;
    sonvale::SeedSource seeds([] { return std::int64_t{1}; });
    GeneratePiece(song, 7, seeds);
    const sonvale::Song before = song;
    sonvale::SongPoem poem;
    poem.author = "kept";
    std::string error;
    if (!sonvale::DecodeSong(file, song, poem, error)) {
        if (error.empty() || std::memcmp(&song, &before, sizeof song) != 0 ||
            poem.author != "kept" || !poem.sections.empty()) {
            std::abort();
        }
        return 0;
    }
    std::vector<std::uint8_t> saved;
    if (poem.empty() || !sonvale::EncodeSong(song, poem, saved, error) || saved != file) {
        std::abort();
    }
    return 0;
}
