#include "app/FileCommands.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>

#include "app/Document.h"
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
    const QString path = QFileDialog::getOpenFileName(
        &window_, Tr("Open"), QFileInfo(document_.filePath()).path(), AllFilesFilter());
    if (!path.isEmpty()) {
        OpenDocumentFile(path);
    }
}

bool FileCommands::OpenDocumentFile(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QString error;
    if (!document_.Open(absolute, error)) {
        QMessageBox::warning(&window_, QStringLiteral("Sonvale"),
                             Tr("Cannot open the document '{}'.\n{}", absolute, error));
        return false;
    }
    recentFiles_.Add(absolute);
    if (const std::int64_t pieces = document_.piecesInFile(); pieces > 1) {
        window_.statusBar()->showMessage(
            Tr("This file holds {} pieces; the first one is open.", pieces));
    }
    return true;
}

void FileCommands::OnRecentFile(const QString& path) {
    if (!OpenDocumentFile(path) && !QFileInfo::exists(path)) {
        recentFiles_.Remove(path);
    }
}

bool FileCommands::OnFileSave() {
    if (document_.filePath().isEmpty()) {
        return OnFileSaveAs();
    }
    return SaveTo(document_.filePath());
}

bool FileCommands::OnFileSaveAs() {
    const QString path = QFileDialog::getSaveFileName(&window_, Tr("Save As"), document_.filePath(),
                                                      AllFilesFilter());
    return !path.isEmpty() && SaveTo(path);
}

bool FileCommands::SaveTo(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QString error;
    if (!document_.Save(absolute, error)) {
        QMessageBox::warning(&window_, QStringLiteral("Sonvale"),
                             Tr("Cannot save the document '{}'.\n{}", absolute, error));
        return false;
    }
    recentFiles_.Add(absolute);
    return true;
}

}  // namespace sonvale
