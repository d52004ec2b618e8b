#pragma once

#include <QObject>
#include <QString>

#include "document/SharedSong.h"

class QMainWindow;

namespace sonvale {

class Document;
class RecentFiles;

// The file commands: new, open, save, save as and the recent files' entries,
// with their dialogs. Saving writes the piece as it was when the command was
// chosen, and says in the status bar where it wrote; a file that cannot be
// opened or saved is shown with its reason over the window; the recent files
// follow what was opened and saved. Opening reads off the window's thread.
class FileCommands final : public QObject {
    Q_OBJECT

  public:
    FileCommands(Document& document, RecentFiles& recentFiles, QMainWindow& window);

    // Opens `path`, or shows why it cannot; false then, the Song untouched.
    // First asks to save a liked piece that would be lost.
    bool OpenDocumentFile(const QString& path);
    void OnFileNew();
    void OnFileOpen();
    bool OnFileSave();
    bool OnFileSaveAs();
    // Saves `piece` (one of the history's) under a name asked for.
    bool SavePieceAs(const PieceCopy& piece);
    // A recent file's entry: opens it, and drops it from the list once it is gone.
    void OnRecentFile(const QString& path);

    // Before the piece shown goes (opening, closing): a liked piece that no
    // file holds is offered for saving (save, discard, cancel). True when the
    // command may go on.
    bool MaybeSaveLikedPiece();

  private:
    bool Open(const QString& path);
    bool AskAndSave(const PieceCopy& piece, const QString& suggested);
    bool SaveTo(const QString& path, const PieceCopy& piece);

    Document& document_;
    RecentFiles& recentFiles_;
    QMainWindow& window_;
};

}  // namespace sonvale
