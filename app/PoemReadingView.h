#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

#include "poetry/ReadPoem.h"

namespace sonvale {

// A poem's reading, line by line: each character with its tone mark below
// (○ 平, ● 仄, ◐ 多音 settled by the form or by usage), flagged ones in red,
// the ones the reader set framed, rhymes underlined. Clicking a character, or
// Space on the one the arrow keys reached, asks for its class to be flipped;
// its tooltip says what the reading knows.
class PoemReadingView final : public QWidget {
    Q_OBJECT

  public:
    struct Char {
        QRect rect;
        QString text;
        QString mark;
        bool flagged = false;
        bool overridden = false;  // set by the reader
        bool rhyme = false;
        QString toolTip;
    };

    explicit PoemReadingView(QWidget* parent = nullptr);

    void Show(const poetry::Poem& poem);
    void Clear();

    // By Han-character index, title excluded, as overrides count.
    const std::vector<Char>& chars() const { return chars_; }

    // The character the keys act on.
    int current() const { return current_; }

    QSize sizeHint() const override;

  signals:
    void CharacterClicked(int index);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    int CharAt(QPoint point) const;
    // The character in the row `rows` away (-1 above, 1 below) nearest under `from`; `from` when
    // none.
    int CharInRow(int from, int rows) const;

    std::vector<Char> chars_;
    QSize extent_;
    int pressed_ = -1;
    int current_ = 0;
};

}  // namespace sonvale
