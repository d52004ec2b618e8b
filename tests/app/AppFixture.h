#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>

#include "app/Document.h"
#include "app/MainWindow.h"
#include "document/Settings.h"
#include "document/SharedSong.h"
#include "performance/Clock.h"
#include "performance/MidiRecorder.h"

namespace sonvale::test {

// Holds the performer at each sleep until the test lets it on with Release,
// so nothing it does races a test.
class GateClock final : public Clock {
  public:
    std::int64_t NowMs() const override { return 0; }
    bool Sleep(std::int64_t, const std::stop_token& stop) override {
        std::unique_lock lock(mutex_);
        if (!opened_.wait(lock, stop, [this] { return permits_ > 0; })) {
            return false;
        }
        --permits_;
        return true;
    }
    void Restart() override {}

    // Lets one more sleep end.
    void Release() {
        const std::lock_guard lock(mutex_);
        ++permits_;
        opened_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable_any opened_;
    int permits_ = 0;
};

// A main window, with its document, over a MIDI recorder and a gate clock of
// its own. Close() ends them in the program's order and flushes the MIDI output.
struct AppFixture {
    GateClock clock;
    MidiRecorder midi;
    std::unique_ptr<MainWindow> window =
        std::make_unique<MainWindow>(DocumentSetup{midi.Factory(), {}, &clock, {}});
    Document& document = window->document();
    SharedSong& song = document.song();
    Settings& settings = document.settings();

    ~AppFixture() { Close(); }
    void Close() { window.reset(); }
};

inline constexpr const char* kModalWatcher = "modalWatcher";

// Runs `handle` on the next modal dialog that inherits `className` once it is
// up, from within its event loop, again and again until it returns true.
// Returns at once; the handler runs later.
inline void WhenModal(const char* className, std::function<bool(QWidget*)> handle) {
    auto* timer = new QTimer(qApp);
    timer->setObjectName(QString::fromLatin1(kModalWatcher));
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, className, handle = std::move(handle)] {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (modal == nullptr || !modal->inherits(className)) {
                             return;
                         }
                         if (handle(modal)) {
                             timer->stop();
                             timer->deleteLater();
                         }
                     });
    timer->start();
}

// Drops the watchers whose dialog never came, so none outlives its test.
inline void StopModalWatchers() {
    for (QTimer* timer : qApp->findChildren<QTimer*>(QString::fromLatin1(kModalWatcher))) {
        delete timer;
    }
}

}  // namespace sonvale::test
