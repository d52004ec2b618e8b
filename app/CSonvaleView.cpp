/*
 * Draws the document's notation on the screen, on a printer and into an image file, and opens the
 * online help. The drawing paths each take a copy of the Song and hand it to the same
 * NotationView, so the guard is not held while painting. Printing draws twice: first into a
 * RecordingSurface to measure the piece, then on the page at the scale PrintScale derives from
 * that size. The help address is checked in full before anything is opened.
 */
#include "app/CSonvaleView.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <vector>

#include "app/CSonvaleDoc.h"
#include "engine/Song.h"
#include "notation/RecordingSurface.h"
#include "notation/qt/NotationImage.h"
#include "notation/qt/QPainterSurface.h"
#include "performance/SharedSong.h"

namespace sonvale {
namespace {

constexpr int kScreenDpi = 96;
const char* const kHelpPath = "/Sonvale/";
const char* const kHelpQuery = "s=Sonvale&v=1.0&b=20221215";

QString Caption() {
    return QStringLiteral("Sonvale");
}

// How far a recorded drawing reaches, measured with the fonts it selected,
// plus on the right and below as much room as it leaves on the left and above.
QSize DrawingSize(const std::vector<DrawOp>& ops) {
    QFont font;
    QRect reached;
    for (const DrawOp& op : ops) {
        switch (op.kind) {
            case DrawOp::Kind::SelectFont:
                // For a font selection x1 and y1 hold the font's numbers, not a position.
                font = QPainterSurface::MakeFont(FontRequest{op.text.c_str(), op.x1, op.y1});
                break;
            case DrawOp::Kind::RestoreFont:
                // Goes back to the default font, not to the one selected before; there is no
                // stack.
                font = QFont();
                break;
            case DrawOp::Kind::Text: {
                const QFontMetrics metrics(font);
                // y1 is the top of the text, not its baseline, so the box extends down by the
                // font's height.
                reached |=
                    QRect(op.x1, op.y1, metrics.horizontalAdvance(QString::fromStdString(op.text)),
                          metrics.height());
                break;
            }
            case DrawOp::Kind::Line:
            case DrawOp::Kind::Rectangle:
                // The ends may come in either order, and a rectangle with swapped corners would
                // count as empty. Both corners are included, so even a level line is one unit
                // high.
                reached |= QRect(QPoint(std::min(op.x1, op.x2), std::min(op.y1, op.y2)),
                                 QPoint(std::max(op.x1, op.x2), std::max(op.y1, op.y2)));
                break;
        }
    }
    // Nothing drawn still gives a size of one unit, which PrintScale can work with.
    if (reached.isEmpty()) {
        return {1, 1};
    }
    // right() is the last column inside, hence the 1. A drawing from 40 to 1139 gives 1139 + 1 +
    // 40 = 1180, which makes both margins 40. A negative left or top adds nothing.
    return {reached.right() + 1 + std::max(reached.left(), 0),
            reached.bottom() + 1 + std::max(reached.top(), 0)};
}

}  // namespace

QUrl OnlineHelpUrl(const QString& host, QString& error) {
    // Strict mode rejects malformed text instead of repairing it. A bare host name without a
    // scheme can parse as a valid relative URL, so that is tested as well.
    const QUrl base(host.trimmed(), QUrl::StrictMode);
    if (!base.isValid() || base.isRelative()) {
        error = QStringLiteral("“%1”不是有效的网址。").arg(host);
        return {};
    }
    if (base.scheme() != QLatin1String("http") && base.scheme() != QLatin1String("https")) {
        error = QStringLiteral("“%1”的协议必须是 http 或 https。").arg(host);
        return {};
    }
    if (base.host().isEmpty()) {
        error = QStringLiteral("“%1”缺少主机名。").arg(host);
        return {};
    }
    // A lone slash counts as no path. A path, query, fragment or user name is refused, since the
    // path and query are set below.
    const bool onlyHost = (base.path().isEmpty() || base.path() == QLatin1String("/")) &&
                          !base.hasQuery() && !base.hasFragment() && base.userInfo().isEmpty();
    if (!onlyHost) {
        error = QStringLiteral("“%1”只能包含协议和主机名（可带端口）。").arg(host);
        return {};
    }
    // The scheme, host and port are kept from the setting.
    QUrl url = base;
    url.setPath(QString::fromLatin1(kHelpPath));
    url.setQuery(QString::fromLatin1(kHelpQuery));
    return url;
}

// The scale starts at true size and can only shrink. At 600 dpi it is 600 / 96 = 6.25, so 1200
// units need 7500 pixels; on a page 4800 wide it drops to 4800 / 1200 = 4. The height is then
// tested with that smaller scale: 700 units need 2800 pixels.
double PrintScale(int width, int height, const QRect& page, int dpi) {
    double scale = static_cast<double>(dpi) / kScreenDpi;
    if (width > 0 && width * scale > page.width()) {
        scale = static_cast<double>(page.width()) / width;
    }
    if (height > 0 && height * scale > page.height()) {
        scale = static_cast<double>(page.height()) / height;
    }
    return scale;
}

CSonvaleView::CSonvaleView(CSonvaleDoc* document, QWidget* parent)
    : QWidget(parent), document_(document) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // Qt fills the widget with the white window colour before paintEvent, so OnDraw need not clear
    // anything.
    setAutoFillBackground(true);
    if (document_ != nullptr) {
        // update() only schedules a repaint, so several signals in a row can end in a single
        // paint. qOverload picks the version without arguments.
        connect(document_, &CSonvaleDoc::viewsNeedUpdate, this, qOverload<>(&QWidget::update));
    }
}

void CSonvaleView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    OnDraw(painter);
}

void CSonvaleView::OnDraw(QPainter& painter) {
    if (document_ == nullptr) {
        return;
    }
    const Song song = document_->song().Copy();
    QPainterSurface surface(painter);
    notation_.OnDraw(surface, &song);
}

bool CSonvaleView::OnPrint(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    // The page rectangle and the resolution must both be in the printer's device pixels, because
    // PrintScale compares them.
    PrintPage(painter, printer.pageLayout().paintRectPixels(printer.resolution()),
              printer.resolution());
    return painter.end();
}

void CSonvaleView::PrintPage(QPainter& painter, const QRect& page, int dpi) {
    if (document_ == nullptr) {
        return;
    }
    // One copy serves both passes; with two, a new piece could arrive between measuring and
    // drawing and no longer fit the scale.
    const Song song = document_->song().Copy();
    // Measured by the same drawing, so the scale fits what is printed.
    RecordingSurface measure;
    notation_.OnDraw(measure, &song);
    const QSize size = DrawingSize(measure.Ops());
    const double scale = PrintScale(size.width(), size.height(), page, dpi);
    // Saved and restored so that the caller's painter gets its own transform back.
    painter.save();
    painter.scale(scale, scale);
    QPainterSurface surface(painter);
    notation_.OnDraw(surface, &song);
    painter.restore();
}

void CSonvaleView::OnSaveNotation() {
    if (document_ == nullptr) {
        return;
    }
    const QString chosen =
        QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("文件类型 (*.bmp)"),
                                     nullptr, QFileDialog::DontConfirmOverwrite);
    // An empty name means the dialog was cancelled.
    if (chosen.isEmpty()) {
        return;
    }
    ExportNotation(chosen);
}

bool CSonvaleView::ExportNotation(const QString& chosen) {
    if (document_ == nullptr) {
        return false;
    }
    const Song song = document_->song().Copy();
    QString error;
    if (!SaveNotationImage(notation_, &song, chosen, error)) {
        QMessageBox::warning(this, Caption(), QStringLiteral("无法导出图片。\n%1").arg(error));
        return false;
    }
    QMessageBox::information(this, Caption(), QStringLiteral("成功导出图片。"));
    return true;
}

void CSonvaleView::OnOnlineHelp() {
    QString error;
    const QUrl url = OnlineHelpUrl(helpHost_, error);
    // OnlineHelpUrl returns an empty URL on failure, which is never valid, so error is set
    // whenever this branch runs.
    if (!url.isValid()) {
        QMessageBox::warning(this, Caption(),
                             QStringLiteral("在线帮助的地址设置有误：%1\n"
                                            "请在设置中把 HelpHost 改为 http 或 https 开头的地址。")
                                 .arg(error));
        return;
    }
    if (!QDesktopServices::openUrl(url)) {
        QMessageBox::warning(this, Caption(),
                             QStringLiteral("无法打开帮助页面：%1").arg(url.toString()));
    }
}

}  // namespace sonvale
