// The main window's score exports: the pages as PDF, the music as MusicXML.
#include <QFile>
#include <QMessageBox>
#include <QPrinter>
#include <span>
#include <string>

#include "app/MainWindow.h"
#include "app/Tr.h"
#include "document/AtomicFile.h"
#include "engine/Song.h"
#include "notation/MusicXml.h"
#include "notation/ScoreLayout.h"
#include "notation/qt/ScorePdf.h"
#include "score/Score.h"

namespace sonvale {

PageSetup MainWindow::pageSetup() const {
    // Until the page set-up is used, the paper is A4 as the printer would start.
    if (!printer_) {
        return PageSetup::For(PageSize::A4);
    }
    PageSetup page = PageSetupFromLayout(printer_->pageLayout());
    // As the printed pages, so the file and the paper agree.
    if (printer_->pageLayout().margins().isNull()) {
        // Four zero margins count as none chosen and take PageSetup's defaults; a single nonzero
        // margin keeps all four as set. The paper itself still comes from the printer's layout.
        const PageSetup defaults;
        page.marginLeftMm = defaults.marginLeftMm;
        page.marginRightMm = defaults.marginRightMm;
        page.marginTopMm = defaults.marginTopMm;
        page.marginBottomMm = defaults.marginBottomMm;
    }
    return page;
}

// False covers both an empty path, which ends the export silently, and a failed write, which is
// reported in a box first.
bool MainWindow::OnExportPdf() {
    const QString path =
        AskExportPath(Tr("Export PDF"), Tr("PDF files (*.pdf)"), QStringLiteral(".pdf"));
    if (path.isEmpty()) {
        return false;
    }
    // Copied after the path is asked for, so the file holds the piece as it stands once a path is
    // chosen. The song and its poem come from the same copy and so belong together.
    const PieceCopy piece = document_.song().CopyPiece();
    QString error;
    if (!WriteScorePdf(piece.song, pageSetup(), path, error, &piece.poem)) {
        QMessageBox::warning(this, QStringLiteral("Sonvale"),
                             Tr("Cannot export the PDF file '{}'.\n{}", path, error));
        return false;
    }
    return true;
}

bool MainWindow::OnExportMusicXml() {
    const QString path = AskExportPath(Tr("Export MusicXML"), Tr("MusicXML files (*.musicxml)"),
                                       QStringLiteral(".musicxml"));
    if (path.isEmpty()) {
        return false;
    }
    const PieceCopy piece = document_.song().CopyPiece();
    const std::string xml = WriteMusicXml(MakeScore(piece.song, &piece.poem));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(xml.data());
    std::string error;
    // encodeName gives the path as the bytes the file system expects. The span only points into
    // `xml`, which therefore has to live until the write returns.
    if (!WriteFileAtomically(QFile::encodeName(path).toStdString(), {bytes, xml.size()}, error)) {
        QMessageBox::warning(this, QStringLiteral("Sonvale"),
                             Tr("Cannot export the MusicXML file '{}'.\n{}", path, error));
        return false;
    }
    return true;
}

}  // namespace sonvale
