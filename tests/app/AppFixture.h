#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/CMainFrame.h"
#include "app/CSonvaleDoc.h"
#include "performance/Clock.h"
#include "performance/MessageQueue.h"
#include "performance/Messages.h"
#include "performance/MidiRecorder.h"
#include "performance/MidiService.h"
#include "performance/Settings.h"
#include "performance/SharedSong.h"

namespace sonvale::test {

// Holds the performer at each sleep until a message reaches its queue, so
// nothing it does races a test: a test moves it on by posting a command.
class GateClock final : public Clock {
  public:
    std::int64_t NowMs() const override { return 0; }
    bool Sleep(std::int64_t) override {
        WaitMessage();
        ThreadMessage quit;
        return !PeekMessage(quit, UM_QUIT, UM_QUIT, PeekMode::kKeep);
    }
    void Restart() override {}
};

// A document and its main frame over a Song, flags and MIDI device of their
// own. Close() ends them in the program's order and flushes the MIDI output.
struct AppFixture {
    SharedSong song;
    Settings settings;
    GateClock clock;
    MidiRecorder midi;
    std::unique_ptr<CSonvaleDoc> document;
    std::unique_ptr<CMainFrame> frame;

    AppFixture() {
        SetMidiDeviceFactory(midi.Factory());
        PerformerContext context;
        context.song = &song;
        context.settings = &settings;
        context.clock = &clock;
        document = std::make_unique<CSonvaleDoc>(context);
        frame = std::make_unique<CMainFrame>(document.get());
        frame->FillControlPanel();
    }
    ~AppFixture() { Close(); }

    void Close() {
        frame.reset();
        document.reset();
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
