#pragma once

#include <cstdint>

#include "engine/PieceTimeline.h"

namespace sonvale {

class Random;

// What the performer plays: a piece read afresh at every step, and the next
// piece at the end of one. Called on the performer thread only; whatever the
// source shares with other threads it guards itself.
class PieceSource {
  public:
    virtual ~PieceSource() = default;

    // Where a fresh run starts: the piece's own cursor.
    virtual PiecePosition Cursor() const = 0;
    // The step at `position`, which it moves on, over the piece as it is now.
    virtual TimelineStep Step(PiecePosition& position) const = 0;
    virtual std::int32_t PieceNumber() const = 0;
    // Puts the next piece in place and returns where it starts. Every random
    // choice is drawn from `random`, the performer's own generator, so that
    // its draws and the performer's keep one order.
    virtual PiecePosition NextPiece(Random& random) = 0;
};

}  // namespace sonvale
