#include "app/Document.h"

#include <QFile>
#include <string>
#include <vector>

#include "document/AtomicFile.h"
#include "document/MidiFile.h"
#include "document/MidiLyrics.h"
#include "document/SongFile.h"
#include "engine/Song.h"
#include "poetry/SetPoem.h"

namespace sonvale {
namespace {

std::string ToLocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

bool ReadFirstPiece(const QString& path, Song& first, SongPoem& poem, std::int64_t& pieces,
                    QString& error) {
    SongStreamReader in;
    std::string why;
    if (!in.Open(ToLocalPath(path), why) || !in.Next(first, poem, why)) {
        error = QString::fromStdString(why);
        return false;
    }
    // The rest is only counted and checked, one piece in memory at a time.
    Song other = first;
    SongPoem otherPoem;
    while (in.Next(other, otherPoem, why)) {
    }
    if (!why.empty()) {
        error = QString::fromStdString(why);
        return false;
    }
    pieces = in.PiecesRead();
    return true;
}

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
    if (!ReadFirstPiece(path, first, poem, pieces, error)) {
        return false;
    }
    // The file keeps no entering tones; the poem's next melodies need them.
    poetry::MarkEnteringTones(poem);
    std::string why;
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
    const std::vector<std::uint8_t> bytes = song_.ReadPiece(
        [](const Song& song, const SongPoem& poem) { return EncodeSong(song, poem); });
    std::string why;
    if (!WriteFileAtomically(ToLocalPath(path), bytes, why)) {
        error = QString::fromStdString(why);
        return false;
    }
    filePath_ = path;
    NotifyChanged();
    return true;
}

bool Document::ExportMidi(const QString& path, QString& error) {
    const PieceCopy piece = song_.CopyPiece();
    const std::vector<std::uint8_t> bytes =
        EncodeMidiFileWithLyrics(piece.song, piece.poem, session_.MelodyProgram());
    std::string why;
    if (!WriteFileAtomically(ToLocalPath(path), bytes, why)) {
        error = QString::fromStdString(why);
        return false;
    }
    return true;
}

bool Document::ExportAudio(const QString& path, const RenderProgress& progress, QString& error) {
    const Song snapshot = song_.Copy();
    std::vector<std::uint8_t> wav;
    std::string why;
    if (!RenderWav(snapshot, session_.MelodyProgram(), ToLocalPath(soundfont_), wav, why,
                   progress) ||
        !WriteFileAtomically(ToLocalPath(path), wav, why)) {
        error = QString::fromStdString(why);
        return false;
    }
    return true;
}

}  // namespace sonvale
