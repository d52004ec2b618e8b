/*
 * Prints the piece on paper or to a file, with a dialog, through a preview, or directly on a named
 * printer. The menu commands share one printer made on demand, so paper and margins chosen in one
 * dialog hold for the next and are what pageSetup reports. PrintWithoutDialog uses a printer of
 * its own and leaves the shared one alone. Printing and preview work from a copy of the piece and
 * engrave it with the notation view's options.
 */
#include "app/PrintCommands.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStatusBar>

#include "app/Document.h"
#include "app/NotationWidget.h"
#include "app/Tr.h"
#include "notation/qt/ScorePdf.h"
#include "notation/qt/ScorePrint.h"

namespace sonvale {

bool PrintWithoutDialog(const QString& printerName, const std::function<bool(QPrinter&)>& print,
                        QString& error) {
    // An empty name means the default printer. Either lookup gives a null info when it finds none,
    // and that is refused before a QPrinter is made from it. `error` is written on failure only.
    const QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                    : QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        error = printerName.isEmpty() ? Tr("There is no default printer.")
                                      : Tr("Cannot find the printer '{}'.", printerName);
        return false;
    }
    QPrinter target(info, QPrinter::HighResolution);
    if (!print(target)) {
        error = Tr("Cannot print to '{}'.", info.printerName());
        return false;
    }
    return true;
}

PrintCommands::PrintCommands(Document& document, const NotationWidget& view, QMainWindow& window)
    : document_(document), view_(view), window_(window) {}

// Defined here, where QPrinter is a complete type, as destroying printer_ requires.
PrintCommands::~PrintCommands() = default;

QPrinter& PrintCommands::printer() {
    // Made on first use: looking for printers can take a moment.
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // A4 whatever the locale's paper, with the score's own margins.
        const PageSetup page = PageSetup::For(PageSize::A4);
        printer_->setPageLayout(QPageLayout(
            QPageSize(QPageSize::A4), QPageLayout::Portrait,
            QMarginsF(page.marginLeftMm, page.marginTopMm, page.marginRightMm, page.marginBottomMm),
            QPageLayout::Millimeter));
    }
    return *printer_;
}

PageSetup PrintCommands::pageSetup() const {
    // Until the page set-up is used, the paper is A4 as the printer would start.
    if (!printer_) {
        return PageSetup::For(PageSize::A4);
    }
    PageSetup page = PageSetupFromLayout(printer_->pageLayout());
    // As the printed pages, so the file and the paper agree.
    if (printer_->pageLayout().margins().isNull()) {
        const PageSetup defaults;
        page.marginLeftMm = defaults.marginLeftMm;
        page.marginRightMm = defaults.marginRightMm;
        page.marginTopMm = defaults.marginTopMm;
        page.marginBottomMm = defaults.marginBottomMm;
    }
    return page;
}

bool PrintCommands::Print(QPrinter& printer, QString* error) const {
    return Print(printer, document_.song().CopyPiece(), error);
}

bool PrintCommands::Print(QPrinter& printer, const PieceCopy& piece, QString* error) const {
    // The poem is passed as a pointer into `piece`, which therefore has to outlive the call.
    return PrintScore(printer, piece.song, &piece.poem, engraveOptions(), error);
}

EngraveOptions PrintCommands::engraveOptions() const {
    return view_.engraveOptions();
}

void PrintCommands::OnFilePrint() {
    PrintPiece(document_.song().CopyPiece());
}

void PrintCommands::PrintPiece(const PieceCopy& piece) {
    // The dialog writes its choices into the shared printer, so the Print call below and later
    // commands see them.
    QPrintDialog dialog(&printer(), &window_);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (QString why; !Print(printer(), piece, &why)) {
        // A PDF file says why it could not be written; a printer says nothing more.
        QMessageBox::warning(&window_, Tr("Sonvale"),
                             why.isEmpty() ? Tr("Cannot print to '{}'.", printer().printerName())
                                           : Tr("Cannot print to the file '{}'.\n{}",
                                                printer().outputFileName(), why));
        return;
    }
    // A file name is set only when printing to a file; empty means the pages went to a printer.
    const QString file = printer().outputFileName();
    window_.statusBar()->showMessage(file.isEmpty()
                                         ? Tr("Printed on '{}'.", printer().printerName())
                                         : Tr("Printed to {}", file));
}

void PrintCommands::OnFilePrintPreview() {
    QPrintPreviewDialog dialog(&printer(), &window_);
    // One copy serves every repaint, as paintRequested comes again when the user changes paper or
    // orientation. The lambda holds it by reference, which is enough because the signal is handled
    // while exec runs here.
    const PieceCopy piece = document_.song().CopyPiece();
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this, &piece](QPrinter* target) { Print(*target, piece); });
    auto* preview = dialog.findChild<QPrintPreviewWidget*>();
    // The view mode must be set before exec shows the dialog. findChild may return null, and then
    // the preview opens in its default mode.
    if (preview != nullptr && previewPages_ == 2) {
        preview->setViewMode(QPrintPreviewWidget::FacingPagesView);
    }
    dialog.exec();
    if (preview != nullptr) {
        // Remembered as 2 for facing pages and 1 for any other mode, so the next preview opens the
        // same way.
        previewPages_ = preview->viewMode() == QPrintPreviewWidget::FacingPagesView ? 2 : 1;
    }
}

void PrintCommands::OnFilePrintSetup() {
    QPageSetupDialog dialog(&printer(), &window_);
    // The result is not needed: on acceptance the dialog has already updated the printer, where
    // pageSetup reads the layout.
    dialog.exec();
}

}  // namespace sonvale
