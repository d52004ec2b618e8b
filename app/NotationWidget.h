#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include "notation/NotationView.h"

class QPainter;
class QPrinter;

namespace sonvale {

class Document;

// The main window's view: the notation of the document's Song, drawn from a
// copy taken under the song's guard, redrawn whenever the document changes.
// It also prints the notation and exports it as a BMP image.
class NotationWidget final : public QWidget {
    Q_OBJECT

  public:
    explicit NotationWidget(Document& document, QWidget* parent = nullptr);

    const NotationView& notation() const { return notation_; }

    // One page: the screen drawing at 1/96 inch per unit, shrunk to fit.
    // False when the printer cannot be painted on.
    bool OnPrint(QPrinter& printer);
    // The page of OnPrint on any painter whose printable area is `page`
    // (device pixels at `dpi`, origin at its top left).
    void PrintPage(QPainter& painter, const QRect& page, int dpi);

    // 保存简谱: asks for a file name, then ExportNotation.
    void OnSaveNotation();
    // Writes the image and says so; a failure is shown with its reason.
    bool ExportNotation(const QString& chosen);

    // Room for a four-section piece and its header.
    QSize sizeHint() const override { return {1200, 700}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Document& document_;
    NotationView notation_;
};

}  // namespace sonvale
