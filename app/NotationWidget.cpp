/*
 * Draws the document's notation through one of two views, the engraved one or the numbered one,
 * and keeps this widget's minimum size equal to the zoomed extents of the last drawing. A paint
 * picks the view, draws a fresh copy of the piece, measures it, resizes the widget and then, if a
 * note is being followed, queues a scroll to it. The setters only store state and request a
 * repaint, so their effect shows at the next paint. Zoom is kept as a percentage, while the views
 * and the measured text stay in unzoomed units.
 */
#include "app/NotationWidget.h"

#include <QCoreApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "app/Document.h"
#include "app/Zoom.h"
#include "document/SharedSong.h"
#include "engine/Song.h"
#include "notation/DrawingSurface.h"
#include "notation/NotationLayout.h"
#include "notation/qt/QPainterSurface.h"

namespace sonvale {
namespace {

// One notch of a mouse wheel.
constexpr int kWheelStep = 120;
// Room kept right of the farthest ink, as the picture keeps.
constexpr int kRightMargin = 36;

// Passes the drawing on and notes how far right its text reaches: the
// recorded extents follow the rows only, and a short piece's header runs
// past them, out of the scroll range once zoomed.
class TextReach final : public DrawingSurface {
  public:
    // The painter must be the one the inner surface draws on: widths are measured with its current
    // font, so they match the text only while fonts are selected on that same painter.
    TextReach(DrawingSurface& inner, const QPainter& painter) : inner_(inner), painter_(painter) {}

    int right() const { return right_; }

    bool SelectFont(const FontRequest& font) override { return inner_.SelectFont(font); }
    void RestoreFont() override { inner_.RestoreFont(); }
    void DrawText(int x, int y, std::string_view text) override {
        inner_.DrawText(x, y, text);
        const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        // Font metrics ignore the painter's scale, so the reach stays in unzoomed units. Text at x
        // 100 with an advance of 50 reaches 150; centred on 100 it would reach 125.
        right_ = std::max(right_, x + painter_.fontMetrics().horizontalAdvance(shown));
    }
    void DrawTextCentred(int cx, int y, std::string_view text) override {
        inner_.DrawTextCentred(cx, y, text);
        const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        right_ = std::max(right_, cx + painter_.fontMetrics().horizontalAdvance(shown) / 2);
    }
    void DrawLine(int x1, int y1, int x2, int y2) override { inner_.DrawLine(x1, y1, x2, y2); }
    void DrawArc(int x1, int x2, int y, int rise) override { inner_.DrawArc(x1, x2, y, rise); }
    void FillDot(int cx, int cy, int diameter) override { inner_.FillDot(cx, cy, diameter); }
    void DrawRectangle(int x1, int y1, int x2, int y2) override {
        inner_.DrawRectangle(x1, y1, x2, y2);
    }
    void SetTextColor(std::uint32_t rgb) override { inner_.SetTextColor(rgb); }

  private:
    DrawingSurface& inner_;
    const QPainter& painter_;
    int right_ = 0;
};

}  // namespace

NotationWidget::NotationWidget(Document& document, QWidget* parent)
    : QWidget(parent), document_(document) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    // Qt merges update requests that arrive before the next paint, so a burst of changes costs one
    // redraw. The overload must be named because update also has versions that take an area.
    connect(&document_, &Document::changed, this, qOverload<>(&QWidget::update));
}

QScrollArea* NotationWidget::MakeScrollArea(QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("notationScroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setBackgroundRole(QPalette::Base);
    // Fills the window when the drawing is smaller, scrolls when it is larger.
    area->setWidgetResizable(true);
    // The scroll area becomes the parent and owner of this widget. The pointer kept below gives
    // the viewport's width and the scroll bars; while it is null, the code falls back to the size
    // hint and does not scroll.
    area->setWidget(this);
    area_ = area;
    return area;
}

void NotationWidget::DrawNotation(DrawingSurface& surface) {
    PieceCopy piece = document_.song().CopyPiece();
    // Decided anew for each drawing and remembered, because sizing and note following must
    // afterwards ask the same view that drew. The poem may be moved out of the copy below, since
    // only the song part is used after that.
    engravedNow_ = standard_ || piece.song.style == SongStyle::kSinging;
    if (engravedNow_) {
        engraved_.SetPoem(std::move(piece.poem));
        engraved_.Draw(surface, &piece.song, EngravedWidth());
        return;
    }
    notation_.SetPoem(std::move(piece.poem));
    notation_.OnDraw(surface, &piece.song);
}

void NotationWidget::SetStandardNotation(bool on) {
    standard_ = on;
    update();
}

void NotationWidget::SetToneMarks(bool on) {
    EngraveOptions options = engraved_.Options();
    options.toneMarks = on;
    engraved_.SetOptions(options);
    update();
}

void NotationWidget::SetChordNames(bool on) {
    EngraveOptions options = engraved_.Options();
    options.chordNames = on;
    engraved_.SetOptions(options);
    update();
}

int NotationWidget::EngravedWidth() const {
    const int shown = area_ != nullptr ? area_->viewport()->width() : sizeHint().width();
    // Dividing by the zoom makes the scaled rows fill the window again: a viewport of 1200 pixels
    // at 150 percent wraps at 800 units, which the painter's scale turns back into 1200 pixels.
    return shown * 100 / zoom_;
}

// OnDraw on the widget, scaled by the zoom.
void NotationWidget::paintEvent(QPaintEvent*) {
    {
        // The inner block ends the painter before the widget is resized below.
        QPainter painter(this);
        const double scale = zoom_ / 100.0;
        painter.scale(scale, scale);
        QPainterSurface surface(painter);
        TextReach reach(surface, painter);
        DrawNotation(reach);
        textRight_ = reach.right();
    }
    // Must follow the drawing, which sets the extents and the text's reach that are read here.
    FitToDrawing();
    if (follow_) {
        // Cleared before the place is looked up, so one request scrolls at most once and later
        // repaints leave the user's own scrolling alone.
        follow_ = false;
        const auto at = engravedNow_ ? engraved_.SoundingAt() : notation_.SoundingAt();
        if (at && area_ != nullptr) {
            const double scale = zoom_ / 100.0;
            const int x = qRound(at->first * scale);
            // The seed drawing gives a row's base line, the engraving a digit's top.
            const int top = engravedNow_ ? at->second : at->second - layout::kDigitRise;
            const int y = qRound(top * scale);
            // Queued: scrolling from inside a paint would paint again at once.
            QMetaObject::invokeMethod(
                area_, [area = area_, x, y] { area->ensureVisible(x, y, 72, 96); },
                Qt::QueuedConnection);
        }
    }
}

void NotationWidget::FollowNote(std::optional<NotePlace> place) {
    // Both views get the place, because which of them draws is settled only at the next paint. An
    // empty place clears the highlight in both and also cancels a scroll still waiting.
    notation_.SetSounding(place);
    engraved_.SetSounding(place);
    follow_ = place.has_value();
    update();
}

// Turns the last drawing's extents into the minimum size. For the numbered view, an image width of
// 500 and text reaching 600 give 636 units, or 954 pixels at 150 percent. Rounding up keeps a
// partial pixel at the edge inside the widget.
void NotationWidget::FitToDrawing() {
    const double scale = zoom_ / 100.0;
    // The engraved rows take the window's width; only their height scrolls.
    const int width = engravedNow_ ? EngravedView::kMinimumWidth
                                   : std::max(notation_.ImageWidth(), textRight_ + kRightMargin);
    const int height = engravedNow_ ? engraved_.Height() : notation_.ImageHeight();
    const QSize wanted(static_cast<int>(std::ceil(width * scale)),
                       static_cast<int>(std::ceil(height * scale)));
    // This runs after every paint, so an unchanged size must not disturb the layout.
    if (minimumSize() != wanted) {
        setMinimumSize(wanted);
    }
}

void NotationWidget::SetZoom(int percent) {
    const int held = zoom::Clamp(percent);
    // Compared after clamping: a request beyond a limit already reached neither repaints nor emits
    // the signal.
    if (held == zoom_) {
        return;
    }
    zoom_ = held;
    // Uses the extents of the previous drawing, so the scroll range can follow at once. The
    // repaint requested next measures again, which matters for engraved rows that wrap differently
    // at the new zoom.
    FitToDrawing();
    update();
    emit zoomChanged(zoom_);
}

void NotationWidget::ZoomAround(int percent, const QPointF& at) {
    if (area_ == nullptr) {
        SetZoom(percent);
        return;
    }
    // The point of the drawing under the pointer stays under it.
    const QPointF drawing = at * 100.0 / zoom_;
    // Both points must be taken before the zoom changes. With the pointer at x 300 in a widget
    // placed at -100 and zoom 100, the drawing's point is 300 and its place on screen 200; at zoom
    // 200 the scroll bar must stand at 600 - 200 = 400.
    const QPointF onScreen = at + QPointF(pos());
    SetZoom(percent);
    // The scroll bars learn the new size from the layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QPointF scrolled = drawing * (zoom_ / 100.0) - onScreen;
    area_->horizontalScrollBar()->setValue(qRound(scrolled.x()));
    area_->verticalScrollBar()->setValue(qRound(scrolled.y()));
}

void NotationWidget::ZoomIn() {
    SetZoom(zoom::StepIn(zoom_));
}

void NotationWidget::ZoomOut() {
    SetZoom(zoom::StepOut(zoom_));
}

void NotationWidget::ResetZoom() {
    SetZoom(zoom::kActual);
}

void NotationWidget::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // The scroll area around scrolls.
        event->ignore();
        return;
    }
    // Part-steps add up across events: three deltas of 50 make 150, which gives one step and
    // leaves 30 for the next event. The steps are gathered in a local value, so several notches in
    // one event change the zoom once.
    wheelRest_ += event->angleDelta().y();
    int percent = zoom_;
    for (; wheelRest_ >= kWheelStep; wheelRest_ -= kWheelStep) {
        percent = zoom::StepIn(percent);
    }
    for (; wheelRest_ <= -kWheelStep; wheelRest_ += kWheelStep) {
        percent = zoom::StepOut(percent);
    }
    ZoomAround(percent, event->position());
    event->accept();
}

}  // namespace sonvale
