#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSong.h"
#include "notation/NotationView.h"
#include "notation/RecordingSurface.h"

// Any song the reader accepts draws, on screen and as the image, in a bounded
// number of operations, the way `sonvale-cli ops` lists them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sonvale::Song song;
    if (!sonvale::fuzz::DecodeInput(data, size, song)) {
        return 0;
    }
    sonvale::NotationView view;
    sonvale::RecordingSurface screen;
    view.OnDraw(screen, &song);
    sonvale::RecordingSurface image;
    view.DrawNotationImage(image, &song);
    std::size_t bytes = 0;
    for (const auto* surface : {&screen, &image}) {
        for (const std::string& line : surface->Lines()) {
            bytes += line.size() + 1;
        }
    }
    if (bytes > sonvale::fuzz::kMaxOutputBytes) {
        std::abort();
    }
    return 0;
}
