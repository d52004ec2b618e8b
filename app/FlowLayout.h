#pragma once

#include <QLayout>
#include <QList>

namespace sonvale {

// Lays its items out left to right and wraps to a new row where the width
// ends, so that every item stays in sight however narrow the window.
class FlowLayout final : public QLayout {
  public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 6);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

  private:
    // Places the items in `rect` (only measures when `move` is false); the height used.
    int Arrange(const QRect& rect, bool move) const;

    QList<QLayoutItem*> items_;
};

}  // namespace sonvale
