#pragma once

#include <QString>
#include <chrono>
#include <cstdint>

#include "document/SharedSong.h"

class QWidget;

namespace sonvale {

// A song file's first piece with its poem, and how many pieces it holds.
struct OpenedFile {
    PieceCopy first;
    std::int64_t pieces = 0;
};

enum class ReadOutcome { kRead, kFailed, kCancelled };

// Reads the song file at `path` as ReadFirstPiece does, every piece checked,
// on a thread of its own, so that the window goes on drawing and playing: a
// read that takes more than `showAfter` shows its progress over `window`,
// and may be cancelled there. A thread that cannot end (a read hanging in the
// system) is left behind rather than waited for.
ReadOutcome ReadSongFileInBackground(
    QWidget& window, const QString& path, OpenedFile& file, QString& error,
    std::chrono::milliseconds showAfter = std::chrono::milliseconds(150));

}  // namespace sonvale
