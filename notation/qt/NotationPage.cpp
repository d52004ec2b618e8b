/*
 * Fits the on-screen drawing onto a printed page by drawing it twice: first into a recording,
 * whose extent sets the scale, then through a scaled painter. The recorded operations are walked
 * in order, since the width of a text depends on the font selected before it.
 */
#include "notation/qt/NotationPage.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "notation/NotationView.h"
#include "notation/RecordingSurface.h"
#include "notation/qt/QPainterSurface.h"

namespace sonvale {
namespace {

constexpr int kScreenDpi = 96;

// How far a recorded drawing reaches, measured with the fonts it selected,
// plus on the right and below as much room as it leaves on the left and above.
QSize DrawingSize(const std::vector<DrawOp>& ops) {
    QFont font;
    QRect reached;
    for (const DrawOp& op : ops) {
        switch (op.kind) {
            case DrawOp::Kind::SelectFont:
                // In this kind of operation x1 and y1 carry the font request's numbers, not a
                // position.
                font = QPainterSurface::MakeFont(FontRequest{op.text.c_str(), op.x1, op.y1});
                break;
            case DrawOp::Kind::RestoreFont:
                font = QFont();
                break;
            case DrawOp::Kind::Text: {
                const QFontMetrics metrics(font);
                reached |=
                    QRect(op.x1, op.y1, metrics.horizontalAdvance(QString::fromStdString(op.text)),
                          metrics.height());
                break;
            }
            case DrawOp::Kind::Line:
            case DrawOp::Kind::Rectangle:
                // A line may run leftwards or upwards, so its corners are sorted; QRect counts
                // both corner points, so a level line still has a height of 1.
                reached |= QRect(QPoint(std::min(op.x1, op.x2), std::min(op.y1, op.y2)),
                                 QPoint(std::max(op.x1, op.x2), std::max(op.y1, op.y2)));
                break;
        }
    }
    if (reached.isEmpty()) {
        return {1, 1};
    }
    // right() is the last pixel inside: a drawing from x 20 to 499 gives 499 + 1 + 20 = 520.
    return {reached.right() + 1 + std::max(reached.left(), 0),
            reached.bottom() + 1 + std::max(reached.top(), 0)};
}

}  // namespace

double PrintScale(int width, int height, const QRect& page, int dpi) {
    double scale = static_cast<double>(dpi) / kScreenDpi;
    // At 600 dpi the scale starts at 6.25; 1000 units on a page 4800 pixels wide lower it to 4.8,
    // and the height is then tested at 4.8. Each test can only shrink the scale.
    if (width > 0 && width * scale > page.width()) {
        scale = static_cast<double>(page.width()) / width;
    }
    if (height > 0 && height * scale > page.height()) {
        scale = static_cast<double>(page.height()) / height;
    }
    return scale;
}

void DrawNotationPage(QPainter& painter, NotationView& view, const Song& song, const QRect& page,
                      int dpi) {
    // Measured by the same drawing, so the scale fits what is printed.
    RecordingSurface measure;
    view.OnDraw(measure, &song);
    const QSize size = DrawingSize(measure.Ops());
    const double scale = PrintScale(size.width(), size.height(), page, dpi);
    painter.save();
    painter.scale(scale, scale);
    QPainterSurface surface(painter);
    view.OnDraw(surface, &song);
    painter.restore();
}

}  // namespace sonvale
