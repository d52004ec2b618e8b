/*
 * Asks the X server for the states of the three lock indicators by name, and gives nothing when
 * the application has no X11 display.
 */
#include "app/KeyLocks.h"

#include <QGuiApplication>

// After Qt: its headers do not survive the X11 macros.
#include <X11/XKBlib.h>

namespace sonvale {
namespace {

bool Indicator(Display* display, const char* name) {
    // True asks for an existing atom without creating one: a name the server does not know counts
    // as an indicator that is off.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) {
        return false;
    }
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) {
        return false;
    }
    return on != False;
}

}  // namespace

std::optional<KeyLocks> QueryKeyLocks() {
    auto* x11 = qGuiApp == nullptr ? nullptr
                                   : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 == nullptr ? nullptr : x11->display();
    if (display == nullptr) {
        return std::nullopt;
    }
    return KeyLocks{Indicator(display, "Caps Lock"), Indicator(display, "Num Lock"),
                    Indicator(display, "Scroll Lock")};
}

}  // namespace sonvale
