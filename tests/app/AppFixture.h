#pragma once

#include <QAbstractButton>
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
        ++begun_;
        opened_.notify_all();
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

    // Lets the sleep in progress end and waits until the performer is in its
    // next one, so that it has done everything between the two.
    void Step() {
        std::unique_lock lock(mutex_);
        const std::size_t begun = begun_;
        ++permits_;
        opened_.notify_all();
        opened_.wait(lock, [&] { return begun_ > begun; });
    }

    // Waits until the performer has begun `count` sleeps in all.
    void WaitForSleeps(std::size_t count) {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [&] { return begun_ >= count; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable_any opened_;
    int permits_ = 0;
    std::size_t begun_ = 0;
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

    // Presses 作曲/继续 unless the performer plays already.
    void Play() {
        if (!document.session().performer().Running()) {
            window->findChild<QAbstractButton*>(QStringLiteral("composeButton"))->click();
            clock.WaitForSleeps(1);
        }
    }

    // Plays on until the jukebox has put its next piece in place, and lets
    // the window take the notice.
    void MoveOn() {
        Play();
        const auto number = [this] {
            return song.Read([](const Song& s) { return s.pieceNumber; });
        };
        const std::int32_t before = number();
        while (number() == before) {
            clock.Step();
        }
        const auto recorded = [&] {
            const std::optional<std::size_t> current = document.history().current();
            return current && document.history().at(*current).number == number();
        };
        for (int i = 0; i < 2000 && !recorded(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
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
