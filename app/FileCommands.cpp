/*
 * Carries the document between memory and disk on the user's command. Opening first settles an
 * unsaved liked piece, then reads the file into an OpenedFile in the background and hands that to
 * the document. The save commands work on a copy of the piece and meet in SaveTo, where the
 * document writes it. Their bool results also steer other commands: a save started from
 * MaybeSaveLikedPiece decides whether the opening goes on.
 */
#include "app/FileCommands.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>

#include "app/BackgroundRead.h"
#include "app/Document.h"
#include "app/FileDialogs.h"
#include "app/LocalPath.h"
#include "app/RecentFiles.h"
#include "app/Tr.h"

namespace sonvale {
namespace {

QString AllFilesFilter() {
    return Tr("All files (*)");
}

}  // namespace

FileCommands::FileCommands(Document& document, RecentFiles& recentFiles, QMainWindow& window)
    : document_(document), recentFiles_(recentFiles), window_(window) {}

void FileCommands::OnFileNew() {
    document_.NewFile();
}

void FileCommands::OnFileOpen() {
    // Asked before the file dialog; Open is then called directly, since OpenDocumentFile would ask
    // again.
    if (!MaybeSaveLikedPiece()) {
        return;
    }
    const QString path = AskOpenFileName(&window_, Tr("Open"), AllFilesFilter());
    if (!path.isEmpty()) {
        Open(path);
    }
}

bool FileCommands::OpenDocumentFile(const QString& path) {
    return MaybeSaveLikedPiece() && Open(path);
}

bool FileCommands::Open(const QString& path) {
    // The absolute path goes to the document and the recent files, so neither depends on the
    // working folder.
    const QString absolute = AbsolutePath(path);
    OpenedFile file;
    QString error;
    switch (ReadSongFileInBackground(window_, absolute, file, error)) {
        case ReadOutcome::kCancelled:
            window_.statusBar()->showMessage(
                Tr("Opening '{}' was cancelled.", DisplayPath(absolute)));
            return false;
        // A failed read and a read the document refuses both end at the warning below, with the
        // reason in error.
        case ReadOutcome::kFailed:
            break;
        case ReadOutcome::kRead:
            if (document_.Open(absolute, file, error)) {
                recentFiles_.Add(absolute);
                if (const std::int64_t pieces = document_.piecesInFile(); pieces > 1) {
                    window_.statusBar()->showMessage(
                        Tr("This file holds {} pieces; the first one is open.", pieces));
                }
                return true;
            }
            break;
    }
    QMessageBox::warning(&window_, Tr("Sonvale"),
                         Tr("Cannot open the document '{}'.\n{}", DisplayPath(absolute), error));
    return false;
}

void FileCommands::OnRecentFile(const QString& path) {
    // Both tests are needed: a file that still exists stays listed even when its opening failed or
    // was cancelled.
    if (!OpenDocumentFile(path) && !PathExists(path)) {
        recentFiles_.Remove(path);
    }
}

bool FileCommands::OnFileSave() {
    const PieceCopy piece = document_.song().CopyPiece();
    if (document_.filePath().isEmpty()) {
        return AskAndSave(piece, SuggestedName(piece));
    }
    return SaveTo(document_.filePath(), piece);
}

bool FileCommands::OnFileSaveAs() {
    const PieceCopy piece = document_.song().CopyPiece();
    return AskAndSave(piece,
                      document_.filePath().isEmpty() ? SuggestedName(piece) : document_.filePath());
}

bool FileCommands::SavePieceAs(const PieceCopy& piece) {
    return AskAndSave(piece, SuggestedName(piece));
}

bool FileCommands::AskAndSave(const PieceCopy& piece, const QString& suggested) {
    const QString path = AskSaveFileName(&window_, Tr("Save As"), suggested, AllFilesFilter());
    // An empty path means the dialog was cancelled: nothing is written and no message appears.
    return !path.isEmpty() && SaveTo(path, piece);
}

bool FileCommands::SaveTo(const QString& path, const PieceCopy& piece) {
    const QString absolute = AbsolutePath(path);
    QString error;
    if (!document_.Save(absolute, piece, error)) {
        QMessageBox::warning(
            &window_, Tr("Sonvale"),
            Tr("Cannot save the document '{}'.\n{}", DisplayPath(absolute), error));
        return false;
    }
    recentFiles_.Add(absolute);
    window_.statusBar()->showMessage(Tr("Saved to {}", DisplayPath(absolute)));
    return true;
}

bool FileCommands::MaybeSaveLikedPiece() {
    if (!document_.HoldsUnsavedLikedPiece()) {
        return true;
    }
    const QMessageBox::StandardButton answer = QMessageBox::question(
        &window_, Tr("Sonvale"),
        Tr("The piece you liked has not been saved. Save it before it goes?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save) {
        // Cancelling the Save As dialog or failing to write gives false here, so the command stops
        // and the piece is not lost.
        return OnFileSave();
    }
    // Closing the box without a choice counts as Cancel.
    return answer == QMessageBox::Discard;
}

}  // namespace sonvale
