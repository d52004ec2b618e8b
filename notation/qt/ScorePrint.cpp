/*
 * Prints a score on a printer, or to a PDF file when the printer is set up for one. PrintScore
 * turns the printer's paper, margins and resolution into a page set-up, lays the score out once
 * and works out the page range. Both ways out then paint that same layout with PaintScorePages;
 * the PDF way paints in memory first and writes the file only at the end.
 */
#include "notation/qt/ScorePrint.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cstdint>
#include <string>

#include "document/AtomicFile.h"

#include "notation/ScoreLayout.h"
#include "notation/qt/FileNames.h"
#include "notation/qt/ScorePdf.h"

namespace sonvale {

namespace {

// Qt's PDF engine gives no reason when it cannot write its file; this path does.
bool PrintToPdfFile(QPrinter& printer, const Score& score, const ScoreLayout& layout, int first,
                    int last, QString* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("Sonvale"));
    writer.setTitle(QString::fromStdString(TitleLine(score.header, score.header.pieceTitle)));
    // The layout was made at this resolution, so its dots map one to one.
    writer.setResolution(printer.resolution());
    // Full page, as the printer was set: the layout keeps its own margins.
    QPageLayout page = printer.pageLayout();
    // In standard mode setMargins refuses margins below the minimum, so the minimum is cleared
    // first.
    page.setMinimumMargins(QMarginsF());
    page.setMargins(QMarginsF());
    writer.setPageLayout(page);
    QPainter painter;
    if (!painter.begin(&writer)) {
        return false;
    }
    PaintScorePages(painter, writer, score, layout, first, last);
    // Ending the painter completes the PDF in `bytes`; the target file is not touched before that
    // has succeeded.
    if (!painter.end()) {
        return false;
    }
    std::string why;
    if (!WriteFileAtomically(FileNameFromQString(printer.outputFileName()),
                             {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                              static_cast<std::size_t>(bytes.size())},
                             why)) {
        if (error != nullptr) {
            *error = QString::fromStdString(why);
        }
        return false;
    }
    return true;
}

}  // namespace

bool PrintScore(QPrinter& printer, const Song& song, const SongPoem* poem,
                const EngraveOptions& options, QString* error) {
    PageSetup page = PageSetupFromLayout(printer.pageLayout());
    const QMarginsF margins = printer.pageLayout().margins();
    // Default margins apply only when all four are zero; a single zero margin is kept as set.
    if (margins.isNull()) {
        const PageSetup defaults;
        page.marginLeftMm = defaults.marginLeftMm;
        page.marginRightMm = defaults.marginRightMm;
        page.marginTopMm = defaults.marginTopMm;
        page.marginBottomMm = defaults.marginBottomMm;
    }
    page.dotsPerInch = printer.resolution();
    // The layout measures from the paper's corner and keeps its own margins.
    printer.setFullPage(true);
    const Score score = MakeScore(song, poem);
    const ScoreLayout layout = LayOutScore(score, page, options);
    int first = 0;
    int last = -1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // QPrinter counts pages from 1 and PaintScorePages from 0: pages 2 to 4 become 1 to 3, and
        // 2 with no end page becomes 1 to -1, meaning up to the last page.
        first = printer.fromPage() - 1;
        last = printer.toPage() > 0 ? printer.toPage() - 1 : -1;
    }
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        return PrintToPdfFile(printer, score, layout, first, last, error);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    PaintScorePages(painter, printer, score, layout, first, last);
    return painter.end();
}

}  // namespace sonvale
