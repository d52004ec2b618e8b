// The main window's file commands: new, open, save, save as, recent files.
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>

#include "app/MainWindow.h"
#include "app/RecentFiles.h"
#include "app/Tr.h"

namespace sonvale {
namespace {

QString AllFilesFilter() {
    return Tr("All files (*)");
}

}  // namespace

void MainWindow::OnFileNew() {
    document_.NewFile();
}

void MainWindow::OnFileOpen() {
    const QString path = QFileDialog::getOpenFileName(
        this, Tr("Open"), QFileInfo(document_.filePath()).path(), AllFilesFilter());
    if (!path.isEmpty()) {
        OpenDocumentFile(path);
    }
}

bool MainWindow::OpenDocumentFile(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QString error;
    if (!document_.Open(absolute, error)) {
        QMessageBox::warning(this, QStringLiteral("Sonvale"),
                             Tr("Cannot open the document '{}'.\n{}", absolute, error));
        return false;
    }
    recentFiles_->Add(absolute);
    if (const std::int64_t pieces = document_.piecesInFile(); pieces > 1) {
        statusBar()->showMessage(Tr("This file holds {} pieces; the first one is open.", pieces));
    }
    return true;
}

bool MainWindow::OnFileSave() {
    if (document_.filePath().isEmpty()) {
        return OnFileSaveAs();
    }
    return SaveTo(document_.filePath());
}

bool MainWindow::OnFileSaveAs() {
    const QString path =
        QFileDialog::getSaveFileName(this, Tr("Save As"), document_.filePath(), AllFilesFilter());
    return !path.isEmpty() && SaveTo(path);
}

bool MainWindow::SaveTo(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QString error;
    if (!document_.Save(absolute, error)) {
        QMessageBox::warning(this, QStringLiteral("Sonvale"),
                             Tr("Cannot save the document '{}'.\n{}", absolute, error));
        return false;
    }
    recentFiles_->Add(absolute);
    return true;
}

}  // namespace sonvale
