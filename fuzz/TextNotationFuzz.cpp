#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSong.h"
#include "notation/TextNotation.h"

// Any song the reader accepts prints as notation of bounded size.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sonvale::Song song;
    if (!sonvale::fuzz::DecodeInput(data, size, song)) {
        return 0;
    }
    const std::string text = sonvale::RenderTextNotation(song);
    if (text.size() > sonvale::fuzz::kMaxOutputBytes) {
        std::abort();
    }
    return 0;
}
