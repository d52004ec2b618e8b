/*
 * Moves a piece between the window and the system clipboard. Copying takes one snapshot of the
 * song and builds both the picture and the text from it, so the two formats describe the same
 * piece. Pasting hands the clipboard's text to the poem command once the check for usable text has
 * passed.
 */
#include "app/EditCommands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "app/Document.h"
#include "app/NotationWidget.h"
#include "app/PoemCommands.h"
#include "notation/TextNotation.h"
#include "notation/qt/NotationPicture.h"

namespace sonvale {

EditCommands::EditCommands(Document& document, PoemCommands& poem, const NotationWidget& view)
    : document_(document), poem_(poem), view_(view) {}

void EditCommands::OnCopy() {
    const PieceCopy piece = document_.song().CopyPiece();
    auto* data = new QMimeData;
    // A piece too large for a picture still gives its text.
    if (const QImage image = NotationPictureImage(piece.song, piece.poem, view_.pictureOptions());
        !image.isNull()) {
        data->setImageData(image);
    }
    data->setText(QString::fromStdString(RenderTextNotation(piece.song, &piece.poem)));
    // The clipboard takes ownership of the data, so nothing here deletes it.
    QGuiApplication::clipboard()->setMimeData(data);
}

void EditCommands::OnPaste() {
    if (CanPaste()) {
        poem_.OnComposePoem(QGuiApplication::clipboard()->text());
    }
}

bool EditCommands::CanPaste() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // mimeData() may return null, so that test must come first.
    return data != nullptr && data->hasText() && !data->text().isEmpty();
}

}  // namespace sonvale
