#include "notation/qt/ScorePrint.h"

#include <QPainter>
#include <QPrinter>

#include "notation/ScoreLayout.h"
#include "notation/qt/ScorePdf.h"

namespace sonvale {

bool PrintScore(QPrinter& printer, const Song& song, const SongPoem* poem,
                const EngraveOptions& options) {
    PageSetup page = PageSetupFromLayout(printer.pageLayout());
    const QMarginsF margins = printer.pageLayout().margins();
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
        first = printer.fromPage() - 1;
        last = printer.toPage() > 0 ? printer.toPage() - 1 : -1;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    PaintScorePages(painter, printer, score, layout, first, last);
    return painter.end();
}

}  // namespace sonvale
