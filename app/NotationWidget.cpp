#include "app/NotationWidget.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>

#include "app/Document.h"
#include "engine/Song.h"
#include "notation/qt/NotationImage.h"
#include "notation/qt/NotationPage.h"
#include "notation/qt/QPainterSurface.h"
#include "performance/SharedSong.h"

namespace sonvale {
namespace {

QString Caption() {
    return QStringLiteral("Sonvale");
}

}  // namespace

NotationWidget::NotationWidget(Document& document, QWidget* parent)
    : QWidget(parent), document_(document) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    connect(&document_, &Document::changed, this, qOverload<>(&QWidget::update));
}

// OnDraw on the widget.
void NotationWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Song song = document_.song().Copy();
    QPainterSurface surface(painter);
    notation_.OnDraw(surface, &song);
}

bool NotationWidget::OnPrint(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    PrintPage(painter, printer.pageLayout().paintRectPixels(printer.resolution()),
              printer.resolution());
    return painter.end();
}

void NotationWidget::PrintPage(QPainter& painter, const QRect& page, int dpi) {
    const Song song = document_.song().Copy();
    DrawNotationPage(painter, notation_, song, page, dpi);
}

void NotationWidget::OnSaveNotation() {
    const QString chosen =
        QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("文件类型 (*.bmp)"),
                                     nullptr, QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty()) {
        return;
    }
    ExportNotation(chosen);
}

bool NotationWidget::ExportNotation(const QString& chosen) {
    const Song song = document_.song().Copy();
    QString error;
    if (!SaveNotationImage(notation_, &song, chosen, error)) {
        QMessageBox::warning(this, Caption(), QStringLiteral("无法导出图片。\n%1").arg(error));
        return false;
    }
    QMessageBox::information(this, Caption(), QStringLiteral("成功导出图片。"));
    return true;
}

}  // namespace sonvale
