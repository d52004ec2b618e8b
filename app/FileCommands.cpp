// The main window's file commands: new, open, save, save as, recent files.
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>

#include "app/MainWindow.h"
#include "app/RecentFiles.h"

namespace sonvale {
namespace {

QString AllFilesFilter() {
    return QStringLiteral("所有文件 (*)");
}

}  // namespace

void MainWindow::OnFileNew() {
    document_.NewFile();
}

void MainWindow::OnFileOpen() {
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("打开"), QFileInfo(document_.filePath()).path(), AllFilesFilter());
    if (!path.isEmpty()) {
        OpenDocumentFile(path);
    }
}

bool MainWindow::OpenDocumentFile(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QString error;
    if (!document_.Open(absolute, error)) {
        QMessageBox::warning(this, QStringLiteral("Sonvale"),
                             QStringLiteral("无法打开文档“%1”。\n%2").arg(absolute, error));
        return false;
    }
    recentFiles_->Add(absolute);
    if (const std::int64_t pieces = document_.piecesInFile(); pieces > 1) {
        statusBar()->showMessage(
            QStringLiteral("此文件共有 %1 首曲子，已打开第 1 首。").arg(pieces));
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
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("另存为"),
                                                      document_.filePath(), AllFilesFilter());
    return !path.isEmpty() && SaveTo(path);
}

bool MainWindow::SaveTo(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QString error;
    if (!document_.Save(absolute, error)) {
        QMessageBox::warning(this, QStringLiteral("Sonvale"),
                             QStringLiteral("无法保存文档“%1”。\n%2").arg(absolute, error));
        return false;
    }
    recentFiles_->Add(absolute);
    return true;
}

}  // namespace sonvale
