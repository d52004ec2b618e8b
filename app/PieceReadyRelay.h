#pragma once

#include <QObject>

#include "performance/Performer.h"

namespace sonvale {

// Carries the performer's notices of a new piece and of each note to the
// user-interface thread: emitted on the performer thread, they reach
// receivers in the window's thread through queued connections. Owned by the window, it
// outlives the document whose performer calls it.
class PieceReadyRelay final : public QObject, public PieceReadyListener {
    Q_OBJECT

  public:
    void PieceReady(const Stamp&) override { emit pieceReady(); }
    void NoteStarted(std::int32_t section, std::int32_t line, std::int32_t slot) override {
        emit noteStarted(section, line, slot);
    }

  signals:
    void pieceReady();
    void noteStarted(int section, int line, int slot);
};

}  // namespace sonvale
