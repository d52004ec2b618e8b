#pragma once

#include <QObject>

#include "performance/Performer.h"

namespace sonvale {

// Carries the performer's notice of a new piece to the user-interface thread:
// emitted on the performer thread, `pieceReady` reaches receivers in the
// window's thread through a queued connection. Owned by the window, it
// outlives the document whose performer calls it.
class PieceReadyRelay final : public QObject, public PieceReadyListener {
    Q_OBJECT

  public:
    void PieceReady(const Stamp&) override { emit pieceReady(); }

  signals:
    void pieceReady();
};

}  // namespace sonvale
