#include "app/Document.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <string>
#include <utility>

#include "document/AtomicFile.h"
#include "document/SongFile.h"
#include "engine/Song.h"
#include "notation/qt/FileNames.h"
#include "poetry/SetPoem.h"

namespace sonvale {
namespace {

// The song file of the piece shown; empty for one the file could not hold.
std::vector<std::uint8_t> FileOf(const SharedSong& song) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    song.ReadPiece(
        [&](const Song& s, const SongPoem& poem) { return EncodeSong(s, poem, bytes, error); });
    return bytes;
}

}  // namespace

Document::Document(const DocumentSetup& setup, PieceReadyListener& pieceReady, QObject* parent)
    : QObject(parent),
      session_(song_, settings_,
               SessionSetup{.device = setup.device,
                            .clock = setup.clock,
                            .pieceReady = &pieceReady,
                            .realtime = setup.realtime}),
      soundfont_(setup.soundfont) {
    shownPiece_ = song_.Read([](const Song& s) { return s.pieceNumber; });
}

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
    loop_ = checked;
    if (checked) {
        SetLiked(true);
    }
}

void Document::OnTempoChanged(const Choice& choice) {
    session_.OnTempoChanged(choice);
    NotifyChanged();
}

void Document::OnRhythmChanged(const Choice& choice) {
    session_.OnRhythmChanged(choice);
    NotifyChanged();
}

void Document::NewFile() {
    DropFile();
    NotifyChanged();
}

bool Document::SetPoem(const SongPoem& poem, const PanelChoices& choices, SongStyle style) {
    if (!session_.SetPoem(poem, choices, style)) {
        return false;
    }
    RecordNewPiece();
    return true;
}

void Document::ClearPoem() {
    session_.ClearPoem();
    DropFile();
    NotifyChanged();
}

void Document::OnPieceReady() {
    if (song_.Read([](const Song& s) { return s.pieceNumber; }) != shownPiece_) {
        RecordNewPiece();
    } else {
        NotifyChanged();
    }
}

void Document::DropFile() {
    filePath_.clear();
    fileBytes_.clear();
}

void Document::RecordNewPiece() {
    const PieceCopy piece = song_.CopyPiece();
    shownPiece_ = piece.song.pieceNumber;
    DropFile();
    liked_ = loop_;
    if (const std::optional<std::size_t> index = history_.Add(piece)) {
        // A piece shown again keeps its mark.
        liked_ = liked_ || history_.at(*index).liked;
        history_.SetLiked(*index, liked_);
        SaveHistory();
    } else {
        history_.SetCurrent(std::nullopt);
    }
    emit historyChanged();
    NotifyChanged();
}

bool Document::Open(const QString& path, const OpenedFile& file, QString& error) {
    const std::vector<std::uint8_t> bytes = EncodeSong(file.first.song);
    // The file keeps no entering tones; the poem's next melodies need them.
    SongPoem poem = file.first.poem;
    poetry::RestoreReading(poem);
    std::string why;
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
    RecordNewPiece();
    filePath_ = path;
    fileBytes_ = FileOf(song_);
    piecesInFile_ = file.pieces;
    NotifyChanged();
    return true;
}

bool Document::Save(const QString& path, const PieceCopy& piece, QString& error) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    // A piece the reader would refuse is never written, and the file stays as it was.
    if (!EncodeSong(piece.song, piece.poem, bytes, why) ||
        !WriteFileAtomically(FileNameFromQString(path), bytes, why)) {
        error = QString::fromStdString(why);
        return false;
    }
    // Saved from an older copy or from the history, the piece shown stays as it was.
    if (!bytes.empty() && FileOf(song_) == bytes) {
        filePath_ = path;
        fileBytes_ = bytes;
    }
    NotifyChanged();
    return true;
}

bool Document::Save(const QString& path, QString& error) {
    return Save(path, song_.CopyPiece(), error);
}

bool Document::modified() const {
    return !filePath_.isEmpty() && FileOf(song_) != fileBytes_;
}

void Document::SetLiked(bool liked) {
    liked_ = liked;
    if (const std::optional<std::size_t> current = history_.current()) {
        history_.SetLiked(*current, liked);
        emit historyChanged();
    }
    NotifyChanged();
}

bool Document::HoldsUnsavedLikedPiece() const {
    const bool anyNotes = song_.Read([](const Song& s) { return s.sectionCount > 0; });
    return liked_ && anyNotes && (filePath_.isEmpty() || modified());
}

PieceCopy Document::HistoryPiece(std::size_t index) const {
    PieceCopy piece = history_.Piece(index);
    poetry::RestoreReading(piece.poem);
    return piece;
}

void Document::PlayFromHistory(std::size_t index) {
    session_.PlayPiece(HistoryPiece(index));
    // A notice of the piece it replaced, still on its way, is no new piece.
    shownPiece_ = song_.Read([](const Song& s) { return s.pieceNumber; });
    history_.SetCurrent(index);
    DropFile();
    liked_ = history_.at(index).liked || loop_;
    emit historyChanged();
    NotifyChanged();
}

bool Document::SetHistoryFile(const QString& path, QString& error) {
    historyFile_ = path;
    if (path.isEmpty()) {
        return true;
    }
    std::string why;
    if (!history_.Load(FileNameFromQString(path), why)) {
        error = QString::fromStdString(why);
        return false;
    }
    emit historyChanged();
    return true;
}

void Document::SaveHistory() {
    if (historyFile_.isEmpty()) {
        return;
    }
    // Never written into a FIFO or device put in its place: that could block.
    struct stat info {};
    const std::string local = FileNameFromQString(historyFile_);
    if (::stat(local.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return;
    }
    QDir().mkpath(QFileInfo(historyFile_).path());
    std::string why;
    history_.Save(local, why);  // a history that cannot be kept is no reason to stop playing
}

}  // namespace sonvale
