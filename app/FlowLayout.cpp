/*
 * Flows items into rows. Arrange is the one place that computes positions: heightForWidth runs it
 * without moving anything and setGeometry runs it to place the items, so the measured height and
 * the real layout follow the same wrapping. The layout owns its items until takeAt hands one over.
 */
#include "app/FlowLayout.h"

#include <QWidget>
#include <algorithm>

namespace sonvale {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent) {
    setSpacing(spacing);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const {
    return Arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) {
        // Wide enough for the widest single item, since each can have a row to itself.
        size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const {
    // One row, as wide as all of them.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        width += item->sizeHint().width() + (width > 0 ? spacing() : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int FlowLayout::Arrange(const QRect& rect, bool move) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    // Each row's items share its height, centred on it.
    QList<QPair<QLayoutItem*, QPoint>> row;
    // Placing waits until the row is complete, because rowHeight is final only then; in a row 30
    // high, an item 20 high moves down by 5.
    const auto place = [&] {
        for (const auto& [item, at] : row) {
            const QSize size = item->sizeHint();
            if (move) {
                item->setGeometry(
                    QRect(QPoint(at.x(), at.y() + (rowHeight - size.height()) / 2), size));
            }
        }
        row.clear();
    };
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize size = item->sizeHint();
        // QRect::right() is x + width - 1, hence the + 1. In an area 100 wide from 0 with spacing
        // 6, items 40 wide land at 0 and 46; a third at 92 would end at 132 and wraps. The first
        // test keeps an item wider than the area from leaving an empty row above it.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            place();
            x = area.x();
            y += rowHeight + spacing();
            rowHeight = 0;
        }
        row.append({item, QPoint(x, y)});
        x += size.width() + spacing();
        rowHeight = std::max(rowHeight, size.height());
    }
    // The last row has no wrap after it to place it.
    place();
    return y + rowHeight - rect.y() + contentsMargins().bottom();
}

}  // namespace sonvale
