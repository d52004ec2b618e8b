#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "document/SongFile.h"
#include "engine/Composer.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"

namespace {

const sonvale::Song& Baseline() {
    static const sonvale::Song song = [] {
        sonvale::Song composed;
        sonvale::SeedSource seeds([] { return std::int64_t{1700000000}; });
        GeneratePiece(composed, 3, seeds);
        return composed;
    }();
    return song;
}

}  // namespace

// A rejected file leaves the song and its poem exactly as they were; an
// accepted one, with its poem if it has one, saves back to the very same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sonvale::Song song = Baseline();
    sonvale::SongPoem poem;
    poem.title = "kept";
    std::string error;
    const std::span<const std::uint8_t> bytes(data, size);
    if (!sonvale::DecodeSong(bytes, song, poem, error)) {
        if (error.empty() || std::memcmp(&song, &Baseline(), sizeof song) != 0 ||
            poem.title != "kept" || !poem.sections.empty()) {
            std::abort();
        }
        return 0;
    }
    // What the reader takes, the writer writes back as it was.
    std::vector<std::uint8_t> saved;
    if (!sonvale::EncodeSong(song, poem, saved, error) || saved.size() != size ||
        (size > 0 && std::memcmp(saved.data(), data, size) != 0)) {
        std::abort();
    }
    return 0;
}
