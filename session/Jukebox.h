#pragma once

#include <cstdint>

#include "engine/Song.h"
#include "performance/PieceSource.h"

namespace sonvale {

class SeedSource;
class SharedSong;
struct Settings;

// Turns `song` to `style` for the next piece composed into it. A classic
// piece after a singing one takes back the note unit the rhythm combo set,
// which the singing piece replaced with its own.
void SetNextStyle(Song& song, SongStyle style, const Settings& settings);

// The document's song as the performer plays it: every step read under the
// song's lock, and at the end of a piece the next one composed into the song,
// with whatever the settings leave random drawn anew, in the settings' style,
// or another melody for the poem while one is set, in the poem's style (a
// singing one at ♩ = 63 while the tempo is random). All three must outlive it.
class Jukebox final : public PieceSource {
  public:
    Jukebox(SharedSong& song, const Settings& settings, SeedSource& seeds)
        : song_(song), settings_(settings), seeds_(seeds) {}

    PiecePosition Cursor() const override;
    TimelineStep Step(PiecePosition& position) const override;
    std::int32_t PieceNumber() const override;
    PiecePosition NextPiece(Random& random) override;

  private:
    SharedSong& song_;
    const Settings& settings_;
    SeedSource& seeds_;
};

}  // namespace sonvale
