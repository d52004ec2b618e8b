#include <cstdint>
#include <cstdlib>

#include "cli/TextNotation.h"
#include "fuzz/FuzzSong.h"
#include "score/Score.h"

// Any song the reader accepts prints as notation of bounded size.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sonvale::Song song;
    if (!sonvale::fuzz::DecodeInput(data, size, song)) {
        return 0;
    }
    const std::string text = sonvale::cli::RenderTextNotation(sonvale::MakeScore(song));
    if (text.size() > sonvale::fuzz::kMaxOutputBytes) {
        std::abort();
    }
    return 0;
}
