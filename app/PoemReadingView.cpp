/*
 * Lays a reading out as a grid of character cells and turns mouse and keys into requests to flip a
 * character. Show computes each cell's rectangle, texts and flags once; painting, hit testing,
 * tooltips and arrow keys then work from that flat list. Its order runs through the lines from the
 * first character to the last, so a position in it is the index CharacterClicked sends. The view
 * changes no class itself: it emits the signal and shows the result when Show is called again.
 */
#include "app/PoemReadingView.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>

#include "app/Tr.h"
#include "poetry/Explain.h"
#include "score/Names.h"

namespace sonvale {
namespace {

using poetry::PoemChar;
using poetry::Source;
using poetry::Tone;

// The colour of flagged characters in the notation.
const QColor kFlagged(0xD0, 0x00, 0x00);

QString Mark(const PoemChar& c) {
    // The view carries its own length and need not end in a null, so the size is passed along.
    const std::string_view mark = ToneMarkText(ToneMarkOf(c));
    return QString::fromUtf8(mark.data(), static_cast<qsizetype>(mark.size()));
}

// Where the class came from, when a reader may want to know.
QString Origin(const PoemChar& c) {
    switch (c.source) {
        case Source::Table:
            return {};
        case Source::Simplified:
            return Tr("set by its traditional or variant form");
        case Source::Form:
            return Tr("a character of two classes, set by the form");
        case Source::Usage:
            // Usage covers two cases, told apart by twoClass: a known character of two classes,
            // and one the rhyme table lacks.
            return c.twoClass ? Tr("a character of two classes, read as usual in verse")
                              : Tr("not in the rhyme table: a guess");
        case Source::Cantonese:
            return Tr("set by its Cantonese reading");
        case Source::Mandarin:
            return Tr("set by its Mandarin reading");
        case Source::User:
            return c.tone == Tone::Level ? Tr("changed to level") : Tr("changed to oblique");
    }
    return {};
}

// Builds one row per fact: the class, where it came from, a doubt, the broken rule, the rhyme, and
// last what a click does. Rows with nothing to say are left out.
QString ToolTip(const poetry::Poem& poem, std::size_t line, std::size_t i) {
    const PoemChar& c = poem.lines[line].chars[i];
    QStringList tip;
    tip << (c.tone == Tone::Level ? Tr("{} is level", c.text) : Tr("{} is oblique", c.text));
    if (const QString origin = Origin(c); !origin.isEmpty()) {
        tip << origin;
    }
    // For a character missing from the table, Origin has already said that the class is a guess,
    // so it is not said twice.
    if (c.guess && !(c.source == Source::Usage && !c.twoClass)) {
        tip << Tr("a guess");
    }
    if (const std::string why = poetry::ExplainFlag(poem, line, i); !why.empty()) {
        tip << QString::fromStdString(why);
    }
    if (poem.lines[line].rhymes && i + 1 == poem.lines[line].chars.size()) {
        tip << Tr("a rhyme");
    }
    // Matches PoemDialog::Flip, where a click on an overridden character removes the override
    // instead of adding the opposite one.
    if (c.source == Source::User) {
        tip << Tr("click to return to the reading's own class");
    } else {
        tip << (c.tone == Tone::Level ? Tr("click to change to oblique")
                                      : Tr("click to change to level"));
    }
    return tip.join(QLatin1Char('\n'));
}

// Show measures with this font and paintEvent draws with it; if the two differed, characters would
// not fit their cells.
QFont CharFont(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 1.5);
    return font;
}

}  // namespace

PoemReadingView::PoemReadingView(QWidget* parent) : QWidget(parent) {
    // Without tracking, move events arrive only while a button is held, and the cursor would not
    // change on hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void PoemReadingView::Clear() {
    chars_.clear();
    extent_ = {};
    pressed_ = -1;
    // Back to the first character, whereas Show keeps the position across readings.
    current_ = 0;
    setMinimumSize(0, 0);
    updateGeometry();
    update();
}

// Lines hold at most 13 characters and a poem at most 64 lines, so this stays small.
void PoemReadingView::Show(const poetry::Poem& poem) {
    chars_.clear();
    // A press made on the old layout must not complete as a click on whatever now has that index.
    pressed_ = -1;
    const QFontMetrics charMetrics(CharFont(font()));
    const QFontMetrics markMetrics(font());
    // With character height 20 and mark height 12, a cell is 25 wide, the margin 6 and a row 40.
    // Each rectangle is 20 + 12 + 6 = 38 high, so rows do not overlap.
    const int cell = charMetrics.height() * 5 / 4;
    const int row = charMetrics.height() + markMetrics.height() + cell / 3;
    const int margin = cell / 4;
    int y = margin;
    int width = 0;
    for (std::size_t l = 0; l < poem.lines.size(); ++l) {
        const poetry::PoemLine& line = poem.lines[l];
        // A new stanza adds half a row of space, 20 in the same example; the first line gets none.
        if (l > 0 && line.stanza != poem.lines[l - 1].stanza) {
            y += row / 2;
        }
        for (std::size_t i = 0; i < line.chars.size(); ++i) {
            const PoemChar& c = line.chars[i];
            Char& view = chars_.emplace_back();
            view.rect = QRect(margin + static_cast<int>(i) * cell, y, cell,
                              charMetrics.height() + markMetrics.height() + margin);
            view.text = QString::fromStdString(c.text);
            view.mark = Mark(c);
            view.flagged = c.rule != poetry::Rule::None;
            view.overridden = c.source == Source::User;
            view.rhyme = line.rhymes && i + 1 == line.chars.size();
            view.toolTip = ToolTip(poem, l, i);
            width = std::max(width, view.rect.right() + margin);
        }
        y += row;
    }
    extent_ = QSize(width, y);
    // The key position survives a re-read, so Space can flip the same character back. It is
    // clamped because the new poem may be shorter, and is 0 for an empty one.
    current_ = std::clamp(current_, 0, std::max(static_cast<int>(chars_.size()) - 1, 0));
    // As a minimum, the extent makes the surrounding scroll area scroll instead of squeezing the
    // view.
    setMinimumSize(extent_);
    updateGeometry();
    update();
}

QSize PoemReadingView::sizeHint() const {
    return extent_.isEmpty() ? QSize(200, 100) : extent_;
}

int PoemReadingView::CharAt(QPoint point) const {
    // Cells do not overlap, so the first hit is the only one. A point in the margins or between
    // stanzas gives -1.
    for (std::size_t i = 0; i < chars_.size(); ++i) {
        if (chars_[i].rect.contains(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// `from` must be a valid index, and only the sign of `rows` counts. The walk skips the rest of the
// starting row, takes the first other top it meets as the target row and stops at the next one.
// From the seventh character of a line to a line of five, the fifth is nearest. Tops are compared,
// not distances, so a stanza gap does not matter.
int PoemReadingView::CharInRow(int from, int rows) const {
    const QRect& start = chars_[static_cast<std::size_t>(from)].rect;
    int rowTop = -1;
    int best = from;
    const int step = rows < 0 ? -1 : 1;
    for (int i = from + step; i >= 0 && i < static_cast<int>(chars_.size()); i += step) {
        const QRect& r = chars_[static_cast<std::size_t>(i)].rect;
        if (r.top() == start.top()) {
            continue;
        }
        if (rowTop < 0) {
            rowTop = r.top();
        } else if (r.top() != rowTop) {
            break;
        }
        // While best is still `from`, nothing in the target row has been picked, so its first
        // character is taken whatever its distance.
        if (best == from || std::abs(r.center().x() - start.center().x()) <
                                std::abs(chars_[static_cast<std::size_t>(best)].rect.center().x() -
                                         start.center().x())) {
            best = i;
        }
    }
    return best;
}

void PoemReadingView::keyPressEvent(QKeyEvent* event) {
    // Without characters current_ points at nothing, and CharInRow would index an empty list.
    if (chars_.empty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int last = static_cast<int>(chars_.size()) - 1;
    int to = current_;
    switch (event->key()) {
        case Qt::Key_Left:
            to = std::max(current_ - 1, 0);
            break;
        case Qt::Key_Right:
            to = std::min(current_ + 1, last);
            break;
        case Qt::Key_Up:
            to = CharInRow(current_, -1);
            break;
        case Qt::Key_Down:
            to = CharInRow(current_, 1);
            break;
        case Qt::Key_Home:
            to = 0;
            break;
        case Qt::Key_End:
            to = last;
            break;
        case Qt::Key_Space:
            event->accept();
            emit CharacterClicked(current_);
            // Returns without storing `to`: a receiver may call Show during the signal, which can
            // clamp current_ to a shorter poem.
            return;
        default:
            // The base class leaves the key unaccepted, so Enter and Escape still reach the dialog
            // around the view.
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
    current_ = to;
    update();
}

void PoemReadingView::focusInEvent(QFocusEvent* event) {
    // The dotted frame around the current character is drawn only with focus, so gaining or losing
    // it needs a repaint.
    update();
    QWidget::focusInEvent(event);
}

void PoemReadingView::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

bool PoemReadingView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int at = CharAt(help->pos());
        if (at < 0) {
            QToolTip::hideText();
            event->ignore();
        } else {
            const Char& c = chars_[static_cast<std::size_t>(at)];
            // Given the cell's rectangle, Qt hides the tip once the mouse leaves that character.
            QToolTip::showText(help->globalPos(), c.toolTip, this, c.rect);
        }
        return true;
    }
    return QWidget::event(event);
}

void PoemReadingView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont charFont = CharFont(font());
    const QFontMetrics charMetrics(charFont);
    const QColor text = palette().color(QPalette::WindowText);
    for (const Char& c : chars_) {
        // The same metrics as in Show split the cell: the character on top, its mark in what
        // remains below.
        const QRect charBox(c.rect.left(), c.rect.top(), c.rect.width(), charMetrics.height());
        const QRect markBox(c.rect.left(), charBox.bottom(), c.rect.width(),
                            c.rect.bottom() - charBox.bottom());
        if (c.overridden) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(c.rect).adjusted(1.5, 0.5, -1.5, -0.5), 4, 4);
        }
        // This pen also draws the rhyme line and the mark, so a flagged rhyme is red throughout.
        // It is set after the frame, which uses its own.
        painter.setPen(c.flagged ? kFlagged : text);
        painter.setFont(charFont);
        painter.drawText(charBox, Qt::AlignCenter, c.text);
        if (c.rhyme) {
            const int under = charBox.bottom();
            const int half = charMetrics.height() / 2;
            painter.drawLine(charBox.center().x() - half, under, charBox.center().x() + half,
                             under);
        }
        painter.setFont(font());
        painter.drawText(markBox, Qt::AlignHCenter | Qt::AlignTop, c.mark);
    }
    // The bound check also covers an empty view, where current_ is 0 and there is no cell 0.
    if (hasFocus() && current_ < static_cast<int>(chars_.size())) {
        painter.setPen(QPen(text, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(
            QRectF(chars_[static_cast<std::size_t>(current_)].rect).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void PoemReadingView::mousePressEvent(QMouseEvent* event) {
    // Another button, or a press outside the cells, stores -1, which no release can match.
    pressed_ = event->button() == Qt::LeftButton ? CharAt(event->position().toPoint()) : -1;
    if (pressed_ >= 0) {
        current_ = pressed_;
        update();
    }
    event->accept();
}

void PoemReadingView::mouseReleaseEvent(QMouseEvent* event) {
    const int at = CharAt(event->position().toPoint());
    // A click needs press and release on the same character, so dragging off it before letting go
    // cancels.
    const bool click = event->button() == Qt::LeftButton && at >= 0 && at == pressed_;
    // Reset before the signal, since a receiver may rebuild the view while it is being emitted.
    pressed_ = -1;
    event->accept();
    if (click) {
        emit CharacterClicked(at);
    }
}

void PoemReadingView::mouseMoveEvent(QMouseEvent* event) {
    setCursor(CharAt(event->position().toPoint()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

}  // namespace sonvale
