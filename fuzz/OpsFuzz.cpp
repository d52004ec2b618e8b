#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSong.h"
#include "notation/EngravedView.h"
#include "notation/MusicXml.h"
#include "notation/NotationView.h"
#include "notation/RecordingSurface.h"
#include "notation/ScoreLayout.h"

// Any song the reader accepts draws, on screen and as the image, in a bounded
// number of operations, the way `sonvale-cli ops` lists them; so do its
// engraved score on narrow pages and on screen, and its MusicXML.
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
    sonvale::RecordingSurface engraved;
    sonvale::EngravedView engravedView;
    engravedView.Draw(engraved, &song, 0);
    const sonvale::Score score = sonvale::MakeScore(song);
    const sonvale::ScoreLayout layout =
        sonvale::LayOutScore(score, sonvale::PageSetup::For(sonvale::PageSize::A5, true),
                             sonvale::EngraveOptions{true, true});
    sonvale::RecordingSurface pages;
    for (int page = 0; page < static_cast<int>(layout.pages.size()); ++page) {
        sonvale::DrawScorePage(pages, score, layout, page);
    }
    std::size_t bytes = sonvale::WriteMusicXml(score).size();
    for (const auto* surface : {&screen, &image, &engraved, &pages}) {
        for (const std::string& line : surface->Lines()) {
            bytes += line.size() + 1;
        }
    }
    if (bytes > sonvale::fuzz::kMaxOutputBytes) {
        std::abort();
    }
    return 0;
}
