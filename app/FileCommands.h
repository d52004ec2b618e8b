#pragma once

#include <QObject>
#include <QString>

class QMainWindow;

namespace sonvale {

class Document;
class RecentFiles;

// The file commands: new, open, save, save as and the recent files' entries,
// with their dialogs. A file that cannot be opened or saved is shown with its
// reason over the window; the recent files follow what was opened and saved.
class FileCommands final : public QObject {
    Q_OBJECT

  public:
    FileCommands(Document& document, RecentFiles& recentFiles, QMainWindow& window);

    // Opens `path`, or shows why it cannot; false then, the Song untouched.
    bool OpenDocumentFile(const QString& path);
    void OnFileNew();
    void OnFileOpen();
    bool OnFileSave();
    bool OnFileSaveAs();
    // A recent file's entry: opens it, and drops it from the list once it is gone.
    void OnRecentFile(const QString& path);

  private:
    bool SaveTo(const QString& path);

    Document& document_;
    RecentFiles& recentFiles_;
    QMainWindow& window_;
};

}  // namespace sonvale
