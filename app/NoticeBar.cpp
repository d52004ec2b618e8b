/*
 * Shows notices in a coloured strip with a close button, gathering them line by line until the
 * user closes it. The label's text is the only state: showing appends to it, and closing empties
 * it and hides the bar.
 */
#include "app/NoticeBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "app/Tr.h"

namespace sonvale {

NoticeBar::NoticeBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("noticeBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xD6));
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 4);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("noticeText"));
    label_->setWordWrap(true);
    // Plain text keeps markup characters in a notice from being interpreted.
    label_->setTextFormat(Qt::PlainText);
    layout->addWidget(label_, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("noticeClose"));
    close->setText(Tr("Close"));
    close->setToolTip(Tr("Close"));
    close->setAutoRaise(true);
    layout->addWidget(close);
    connect(close, &QToolButton::clicked, this, [this] {
        // The text must go as well as the bar, or the next notice would be appended to those
        // already dismissed.
        label_->clear();
        hide();
    });
    hide();
}

void NoticeBar::Show(const QString& text) {
    // The first notice stands alone; "A" followed by "B" reads as two lines, with no blank line
    // before them.
    label_->setText(label_->text().isEmpty() ? text : label_->text() + QLatin1Char('\n') + text);
    show();
}

QString NoticeBar::text() const {
    return label_->text();
}

}  // namespace sonvale
