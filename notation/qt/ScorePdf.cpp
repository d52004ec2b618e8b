/*
 * Paints an engraved score page by page, and can collect the result as PDF bytes in memory.
 * ScorePdf checks for the application object and hands a buffer to PaintPdf, which makes the
 * score, lays it out in dots and paints it through PaintScorePages. That routine knows only a
 * painter, a paged device and a finished layout, so other devices can use it too.
 */
#include "notation/qt/ScorePdf.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "engine/Song.h"
#include "i18n/Format.h"
#include "notation/qt/QPainterSurface.h"

namespace sonvale {

namespace {

bool HaveGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

bool PaintPdf(QIODevice& out, const Song& song, const PageSetup& page, const SongPoem* poem,
              const EngraveOptions& options) {
    const Score score = MakeScore(song, poem);
    QPdfWriter writer(&out);
    writer.setCreator(QStringLiteral("Sonvale"));
    writer.setTitle(QString::fromStdString(TitleLine(score.header, score.header.pieceTitle)));
    writer.setResolution(page.dotsPerInch);
    // The device margins are zero because the layout measures from the paper's corner and holds
    // its own.
    writer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(page.widthMm, page.heightMm), QPageSize::Millimeter),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    const ScoreLayout layout = LayOutScore(score, page, options);
    QPainter painter;
    if (!painter.begin(&writer)) {
        return false;
    }
    PaintScorePages(painter, writer, score, layout, 0, -1);
    return painter.end();
}

}  // namespace

void PaintScorePages(QPainter& painter, QPagedPaintDevice& device, const Score& score,
                     const ScoreLayout& layout, int first, int last) {
    const int count = static_cast<int>(layout.pages.size());
    first = std::max(first, 0);
    // With 3 pages, a `last` of -1 or 9 becomes 2; a `first` beyond `last` paints nothing.
    last = last < 0 ? count - 1 : std::min(last, count - 1);
    // A layout at 300 dots per inch on a 600 dpi device is scaled by 2; in PaintPdf both use
    // page.dotsPerInch, so the scale is 1.
    const double scale =
        device.logicalDpiX() / static_cast<double>(std::max(layout.page.dotsPerInch, 1));
    for (int page = first; page <= last; ++page) {
        if (page > first) {
            device.newPage();
        }
        painter.save();
        painter.scale(scale, scale);
        // The surface's constructor sets a zero-width pen, so it must come before the book pen;
        // restore() then undoes both for the next page.
        QPainterSurface surface(painter);
        // Book lines, not the screen's hairlines.
        painter.setPen(
            QPen(Qt::black, layout.engraving.metrics.penWidth, Qt::SolidLine, Qt::FlatCap));
        DrawScorePage(surface, score, layout, page);
        painter.restore();
    }
}

PageSetup PageSetupFromLayout(const QPageLayout& pageLayout) {
    PageSetup page;
    const QSizeF size = pageLayout.pageSize().size(QPageSize::Millimeter);
    const bool landscape = pageLayout.orientation() == QPageLayout::Landscape;
    // The page size is stored upright: A4 in landscape gives 297 by 210 mm.
    page.widthMm = landscape ? size.height() : size.width();
    page.heightMm = landscape ? size.width() : size.height();
    const QMarginsF margins = pageLayout.margins(QPageLayout::Millimeter);
    page.marginLeftMm = margins.left();
    page.marginRightMm = margins.right();
    page.marginTopMm = margins.top();
    page.marginBottomMm = margins.bottom();
    return page;
}

QByteArray ScorePdf(const Song& song, const PageSetup& page, const SongPoem* poem, QString& error,
                    const EngraveOptions& options) {
    if (!HaveGuiApplication()) {
        error = QString::fromStdString(i18n::Tr("drawing text needs a QGuiApplication"));
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PaintPdf ends the painter before it returns true, so `bytes` then holds the whole document.
    if (!PaintPdf(buffer, song, page, poem, options)) {
        error = QString::fromStdString(i18n::Tr("the PDF could not be drawn"));
        return {};
    }
    buffer.close();
    return bytes;
}

}  // namespace sonvale
