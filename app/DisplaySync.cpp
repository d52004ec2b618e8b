#include "app/DisplaySync.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QTimer>
#include <cstdlib>
#include <utility>

namespace sonvale {
namespace {

// A server that does not answer within this is not waited for any longer.
constexpr int kPatienceMs = 1000;

xcb_connection_t* X11Connection() {
    const auto* x11 = qGuiApp != nullptr
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

void AfterDisplayCaughtUp(QObject* context, std::function<void()> then) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) {
        QTimer::singleShot(0, context, std::move(then));
        return;
    }
    // The server answers requests in order: this one's answer comes after it
    // has drawn every picture sent before. Qt's own thread reads the socket,
    // so the answer is looked for rather than waited on.
    const unsigned int sequence = xcb_get_input_focus(connection).sequence;
    xcb_flush(connection);
    auto* poll = new QTimer(context);
    poll->setTimerType(Qt::PreciseTimer);
    QObject::connect(
        poll, &QTimer::timeout, poll,
        [poll, connection, sequence, deadline = QDeadlineTimer(kPatienceMs),
         then = std::move(then)] {
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            const bool answered = xcb_poll_for_reply(connection, sequence, &reply, &error) != 0;
            std::free(reply);
            std::free(error);
            if (!answered && xcb_connection_has_error(connection) == 0 && !deadline.hasExpired()) {
                return;
            }
            poll->stop();
            poll->deleteLater();
            then();
        });
    poll->start(1);
}

}  // namespace sonvale
