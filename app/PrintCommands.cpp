// The main window's print commands: print, preview, page setup, and printing
// without a dialog.
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>

#include "app/MainWindow.h"
#include "app/NotationWidget.h"
#include "app/Printing.h"
#include "app/Tr.h"
#include "notation/ScoreLayout.h"

namespace sonvale {

bool PrintWithoutDialog(const QString& printerName, const std::function<bool(QPrinter&)>& print,
                        QString& error) {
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

QPrinter& MainWindow::printer() {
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

void MainWindow::OnFilePrint() {
    QPrintDialog dialog(&printer(), this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (!view_->OnPrint(printer())) {
        QMessageBox::warning(this, QStringLiteral("Sonvale"),
                             Tr("Cannot print to '{}'.", printer().printerName()));
    }
}

void MainWindow::OnFilePrintPreview() {
    QPrintPreviewDialog dialog(&printer(), this);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, view_,
            [this](QPrinter* target) { view_->OnPrint(*target); });
    auto* preview = dialog.findChild<QPrintPreviewWidget*>();
    if (preview != nullptr && previewPages_ == 2) {
        preview->setViewMode(QPrintPreviewWidget::FacingPagesView);
    }
    dialog.exec();
    if (preview != nullptr) {
        previewPages_ = preview->viewMode() == QPrintPreviewWidget::FacingPagesView ? 2 : 1;
    }
}

void MainWindow::OnFilePrintSetup() {
    QPageSetupDialog dialog(&printer(), this);
    dialog.exec();
}

bool MainWindow::PrintDirect(const QString& printerName, QString& error) {
    return PrintWithoutDialog(
        printerName, [this](QPrinter& target) { return view_->OnPrint(target); }, error);
}

}  // namespace sonvale
