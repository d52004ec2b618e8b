/*
 * Runs a callback once after a window's first paint, through an event filter that removes itself
 * at that paint, then waits for the event loop and for the display. The watch is the window's
 * child, so it goes with the window if that is destroyed first.
 */
#include "app/FirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

#include "app/DisplaySync.h"

namespace sonvale {
namespace {

class FirstPaintWatch final : public QObject {
  public:
    FirstPaintWatch(QWidget* window, std::function<void()> then)
        : QObject(window), then_(std::move(then)) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued: the children paint after the window, in the same pass.
            QTimer::singleShot(0, this, [this] {
                AfterDisplayCaughtUp(this, [this] {
                    then_();
                    deleteLater();
                });
            });
        }
        // False lets the paint reach the window.
        return false;
    }

  private:
    std::function<void()> then_;
};

}  // namespace

void AfterFirstPaint(QWidget* window, std::function<void()> then) {
    new FirstPaintWatch(window, std::move(then));
}

}  // namespace sonvale
