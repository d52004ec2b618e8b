#include "app/DisplaySync.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>

namespace sonvale {

std::function<void()> DisplayCaughtUp() {
    const auto* x11 = qGuiApp != nullptr
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return [] {};
    }
    // The server answers requests in order: this one's answer comes after it
    // has drawn every picture sent before.
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(connection);
    xcb_flush(connection);
    return
        [connection, cookie] { std::free(xcb_get_input_focus_reply(connection, cookie, nullptr)); };
}

}  // namespace sonvale
