#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "document/SharedSong.h"
#include "notation/ScoreLayout.h"

class QMainWindow;
class QPrinter;

namespace sonvale {

class Document;
class NotationWidget;

// Prints with `print` on the printer named `printerName` (the default printer
// when empty) without a dialog; false with `error` when there is no such
// printer or it cannot be painted on.
bool PrintWithoutDialog(const QString& printerName, const std::function<bool(QPrinter&)>& print,
                        QString& error);

// The print commands: print, print preview and page set-up, with their
// dialogs, over one printer made on first use (A4 with the score's margins).
// Printing and its preview show the piece as it was when the command was
// chosen.
class PrintCommands final : public QObject {
    Q_OBJECT

  public:
    // The score is engraved with the view's tone marks and chord names.
    PrintCommands(Document& document, const NotationWidget& view, QMainWindow& window);
    ~PrintCommands() override;

    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();
    // Prints `piece` (one of the history's) with the print dialog.
    void PrintPiece(const PieceCopy& piece);
    // The score of the document's piece, or of `piece`, full-page, on the
    // printer's paper. False when the printer cannot be painted on; a PDF
    // file also says why in `error`.
    bool Print(QPrinter& printer, QString* error = nullptr) const;
    bool Print(QPrinter& printer, const PieceCopy& piece, QString* error = nullptr) const;

    // The tone marks and chord names of what is printed, as the view shows them.
    EngraveOptions engraveOptions() const;

    // The paper and margins of the page set-up, for pages made without a
    // printer (A4 until the page set-up is used).
    PageSetup pageSetup() const;

    // The print preview's pages side by side: 1 or 2.
    int previewPages() const { return previewPages_; }
    void SetPreviewPages(int pages) { previewPages_ = pages; }

  private:
    QPrinter& printer();

    Document& document_;
    const NotationWidget& view_;
    QMainWindow& window_;
    int previewPages_ = 1;
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace sonvale
