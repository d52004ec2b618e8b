#pragma once

#include <cstdint>

#include "performance/PieceSource.h"

namespace sonvale {

class SeedSource;
class SharedSong;
struct Settings;

// The document's song as the performer plays it: every step read under the
// song's lock, and at the end of a piece the next one composed into the song,
// with whatever the settings leave random drawn anew, or another melody for
// the poem while one is set. All three must outlive it.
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
