#include "app/Document.h"

#include <string>
#include <vector>

#include "document/AtomicFile.h"
#include "document/SongFile.h"
#include "engine/Song.h"
#include "notation/qt/FileNames.h"
#include "poetry/SetPoem.h"

namespace sonvale {
namespace {

std::string ToLocalPath(const QString& path) {
    return FileNameFromQString(path);
}

}  // namespace

Document::Document(const DocumentSetup& setup, PieceReadyListener& pieceReady, QObject* parent)
    : QObject(parent),
      session_(song_, settings_,
               SessionSetup{.device = setup.device,
                            .clock = setup.clock,
                            .pieceReady = &pieceReady,
                            .realtime = setup.realtime}),
      soundfont_(setup.soundfont) {}

Document::~Document() = default;

void Document::OnCompose(const PanelChoices& choices) {
    session_.OnCompose(choices);
    NotifyChanged();
}

void Document::OnPause() {
    session_.OnPause();
}

void Document::OnLoopToggle(bool checked) {
    session_.OnLoopToggle(checked);
}

void Document::OnTempoChanged(const Choice& choice) {
    session_.OnTempoChanged(choice);
}

void Document::OnRhythmChanged(const Choice& choice) {
    session_.OnRhythmChanged(choice);
}

void Document::NewFile() {
    filePath_.clear();
    NotifyChanged();
}

bool Document::SetPoem(const SongPoem& poem, const PanelChoices& choices, SongStyle style) {
    if (!session_.SetPoem(poem, choices, style)) {
        return false;
    }
    NotifyChanged();
    return true;
}

void Document::ClearPoem() {
    session_.ClearPoem();
    NotifyChanged();
}

bool Document::Open(const QString& path, QString& error) {
    Song first;
    SongPoem poem;
    std::int64_t pieces = 0;
    std::string why;
    if (!ReadFirstPiece(ToLocalPath(path), first, poem, pieces, why)) {
        error = QString::fromStdString(why);
        return false;
    }
    // The file keeps no entering tones; the poem's next melodies need them.
    poetry::MarkEnteringTones(poem);
    const std::vector<std::uint8_t> bytes = EncodeSong(first);
    // Decoded under the guard, so the performer never sees half a piece, nor
    // a piece with another's poem.
    const bool decoded = song_.WritePiece([&](Song& target, SongPoem& targetPoem) {
        if (!DecodeSong(bytes, target, why)) {
            return false;
        }
        targetPoem = std::move(poem);
        return true;
    });
    if (!decoded) {
        error = QString::fromStdString(why);
        return false;
    }
    filePath_ = path;
    piecesInFile_ = pieces;
    NotifyChanged();
    return true;
}

bool Document::Save(const QString& path, QString& error) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    // A piece the reader would refuse is never written, and the file stays as it was.
    const bool encoded = song_.ReadPiece(
        [&](const Song& song, const SongPoem& poem) { return EncodeSong(song, poem, bytes, why); });
    if (!encoded || !WriteFileAtomically(ToLocalPath(path), bytes, why)) {
        error = QString::fromStdString(why);
        return false;
    }
    filePath_ = path;
    NotifyChanged();
    return true;
}

}  // namespace sonvale
