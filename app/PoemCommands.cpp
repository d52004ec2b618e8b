// The main window's poem commands: 谱诗 (menu, toolbar, a dropped text) and 清除诗词.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QStringDecoder>
#include <QUrl>

#include "app/ControlPanel.h"
#include "app/MainWindow.h"
#include "app/PoemDialog.h"
#include "app/Tr.h"

namespace sonvale {
namespace {

// More than any poem the song record holds, by far.
constexpr qint64 kMaxPoemFileBytes = 1 << 20;

// The local text file a drop carries, if it carries exactly one.
QString DroppedTextFile(const QMimeData& data) {
    if (!data.hasUrls() || data.urls().size() != 1) {
        return {};
    }
    const QUrl url = data.urls().front();
    if (!url.isLocalFile() || !url.toLocalFile().endsWith(u".txt", Qt::CaseInsensitive)) {
        return {};
    }
    return url.toLocalFile();
}

// The text of a dropped file: a regular file of UTF-8 up to kMaxPoemFileBytes.
bool ReadPoemFile(const QString& path, QString& text, QString& error) {
    const QFileInfo info(path);
    // Never opened unless regular: a FIFO would block the window.
    if (!info.isFile()) {
        error = Tr("{} is not a regular file", path.toStdString());
        return false;
    }
    if (info.size() > kMaxPoemFileBytes) {
        error = Tr("{} is larger than {} bytes, too large for a poem", path.toStdString(),
                   kMaxPoemFileBytes);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = Tr("cannot read {}: {}", path.toStdString(), file.errorString().toStdString());
        return false;
    }
    const QByteArray bytes = file.read(kMaxPoemFileBytes + 1);
    if (bytes.size() > kMaxPoemFileBytes) {
        error = Tr("{} is larger than {} bytes, too large for a poem", path.toStdString(),
                   kMaxPoemFileBytes);
        return false;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    text = decoder.decode(bytes);
    if (decoder.hasError()) {
        error = Tr("{} is not UTF-8 text", path.toStdString());
        return false;
    }
    return true;
}

}  // namespace

void MainWindow::OnComposePoem(const QString& text) {
    PoemDialog dialog(document_.HasPoem(), this);
    if (!text.isNull()) {
        dialog.SetText(text);
    } else if (const PieceCopy piece = document_.song().CopyPiece(); !piece.poem.empty()) {
        dialog.SetPoem(piece.poem);
        dialog.SetStyle(piece.song.style);
    }
    const int result = dialog.exec();
    if (result == PoemDialog::kClearPoem) {
        OnClearPoem();
    } else if (result == QDialog::Accepted &&
               !document_.SetPoem(dialog.poem(), controlPanel_->Choices(), dialog.style())) {
        QMessageBox::warning(this, QStringLiteral("Sonvale"),
                             Tr("This poem does not fit into a piece: at most 16 sections of "
                                "4 lines of 13 characters."));
    }
}

void MainWindow::OnClearPoem() {
    document_.ClearPoem();
}

void MainWindow::UpdatePoemMode() {
    const int form = document_.song().ReadPiece(
        [](const Song&, const SongPoem& poem) { return poem.empty() ? 0 : poem.form; });
    controlPanel_->ShowPoemForm(form);
    actions_.clearPoem->setEnabled(form != 0);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData& dropped = *event->mimeData();
    if (!DroppedTextFile(dropped).isEmpty() || (!dropped.hasUrls() && dropped.hasText())) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QMimeData& dropped = *event->mimeData();
    if (const QString path = DroppedTextFile(dropped); !path.isEmpty()) {
        event->acceptProposedAction();
        QString text;
        QString error;
        if (!ReadPoemFile(path, text, error)) {
            QMessageBox::warning(this, QStringLiteral("Sonvale"), error);
            return;
        }
        OnComposePoem(text);
    } else if (!dropped.hasUrls() && dropped.hasText()) {
        event->acceptProposedAction();
        OnComposePoem(dropped.text());
    }
}

}  // namespace sonvale
