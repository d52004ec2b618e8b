/*
 * Handles setting, clearing and dropping a poem. A drop is reduced to text, read from a single
 * file or taken directly, and then goes through the same dialog as the menu command, so nothing
 * reaches the document until the user accepts. Failures to read a file or fit a poem end in a
 * warning over the window.
 */
#include "app/PoemCommands.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QStringDecoder>
#include <QUrl>

#include "app/ControlPanel.h"
#include "app/Document.h"
#include "app/LocalPath.h"
#include "app/PoemDialog.h"
#include "app/Tr.h"

namespace sonvale {
namespace {

// More than any poem the song record holds, by far.
constexpr qint64 kMaxPoemFileBytes = 1 << 20;

// The local text file a drop carries, if it carries exactly one.
QString DroppedTextFile(const QMimeData& data) {
    // Several files at once are refused rather than one being picked from them.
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
        error = Tr("{} is not a regular file", DisplayPath(path));
        return false;
    }
    if (info.size() > kMaxPoemFileBytes) {
        error = Tr("{} is larger than {} bytes, too large for a poem", DisplayPath(path),
                   kMaxPoemFileBytes);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = Tr("cannot read {}: {}", DisplayPath(path), file.errorString().toStdString());
        return false;
    }
    // Asks for one byte more than the limit, 1048577 in all, so a file that grew after the size
    // check is noticed instead of being cut off silently.
    const QByteArray bytes = file.read(kMaxPoemFileBytes + 1);
    if (bytes.size() > kMaxPoemFileBytes) {
        error = Tr("{} is larger than {} bytes, too large for a poem", DisplayPath(path),
                   kMaxPoemFileBytes);
        return false;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The text is filled before the error is known, so callers may use it only when this function
    // returns true.
    text = decoder.decode(bytes);
    if (decoder.hasError()) {
        error = Tr("{} is not UTF-8 text", DisplayPath(path));
        return false;
    }
    return true;
}

}  // namespace

// The document, panel and window are kept by reference and must outlive this object.
PoemCommands::PoemCommands(Document& document, const ControlPanel& panel, QWidget& window)
    : document_(document), panel_(panel), window_(window) {}

void PoemCommands::OnComposePoem(const QString& text) {
    PoemDialog dialog(document_.HasPoem(), &window_);
    // A null text means none was given, and the dialog then starts from the current poem and its
    // style, if there is one. An empty but non-null text still counts as given.
    if (!text.isNull()) {
        dialog.SetText(text);
    } else if (const PieceCopy piece = document_.song().CopyPiece(); !piece.poem.empty()) {
        dialog.SetPoem(piece.poem);
        dialog.SetStyle(piece.song.style);
    }
    const int result = dialog.exec();
    // The dialog has a third result besides accept and cancel. On cancel neither branch acts: the
    // accepted test comes first, so the poem is not set.
    if (result == PoemDialog::kClearPoem) {
        OnClearPoem();
    } else if (result == QDialog::Accepted &&
               !document_.SetPoem(dialog.poem(), panel_.Choices(), dialog.style())) {
        QMessageBox::warning(&window_, Tr("Sonvale"),
                             Tr("This poem does not fit into a piece: at most 16 sections of "
                                "4 lines of 13 characters."));
    }
}

void PoemCommands::OnClearPoem() {
    document_.ClearPoem();
}

// Judges by the URL's form alone and does not open the file, so an unreadable one is reported only
// on the drop. Plain text counts only without URLs: a drop of two files is refused even if it also
// carries text. The conditions must match those of OnDrop.
bool PoemCommands::Takes(const QMimeData& dropped) {
    return !DroppedTextFile(dropped).isEmpty() || (!dropped.hasUrls() && dropped.hasText());
}

void PoemCommands::OnDrop(const QMimeData& dropped) {
    if (const QString path = DroppedTextFile(dropped); !path.isEmpty()) {
        QString text;
        QString error;
        if (!ReadPoemFile(path, text, error)) {
            QMessageBox::warning(&window_, Tr("Sonvale"), error);
            return;
        }
        OnComposePoem(text);
    } else if (!dropped.hasUrls() && dropped.hasText()) {
        OnComposePoem(dropped.text());
    }
}

}  // namespace sonvale
