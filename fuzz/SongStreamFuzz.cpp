#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "document/SongFile.h"
#include "engine/Song.h"

// A file of pieces one after another, some with a poem: the pieces read back
// save, with their poems, to exactly the bytes they came from, in order; reading stops only at the
// very end or with a reason, and the reason names the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> copy(data, data + size);
    std::FILE* file = size > 0 ? fmemopen(copy.data(), size, "rb") : std::tmpfile();
    if (file == nullptr) {
        return 0;
    }
    sonvale::SongStreamReader in;
    in.Open(file, "input");
    sonvale::Song song;
    sonvale::SongPoem poem;
    std::string error;
    std::size_t offset = 0;
    while (in.Next(song, poem, error)) {
        std::vector<std::uint8_t> saved;
        if (!sonvale::EncodeSong(song, poem, saved, error) || offset + saved.size() > size ||
            std::memcmp(saved.data(), data + offset, saved.size()) != 0) {
            std::abort();
        }
        offset += saved.size();
    }
    const bool clean = error.empty();
    if (clean != (offset == size && in.PiecesRead() > 0) ||
        (!clean && error.rfind("input: ", 0) != 0)) {
        std::abort();
    }
    return 0;
}
