/*
 * Adds three panes to the status bar and refreshes them from a timer, which asks the X server for
 * the lock states each time. The panes and this object belong to the status bar and go with it.
 */
#include "app/LockKeyIndicators.h"

#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <string_view>

#include "app/Tr.h"

// After Qt: its headers do not survive the X11 macros.
#include <X11/XKBlib.h>

namespace sonvale {
namespace {

constexpr int kPollMs = 250;
// Also the labels' object names.
constexpr std::string_view kNames[] = {i18n::Noop("CAP"), i18n::Noop("NUM"), i18n::Noop("SCRL")};

bool Indicator(Display* display, const char* name) {
    // With True the atom is looked up and not created; an unknown indicator name reads as off.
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

LockKeyIndicators::LockKeyIndicators(QStatusBar& statusBar) : QObject(&statusBar) {
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        auto* label = new QLabel(&statusBar);
        label->setObjectName(QString::fromLatin1(kNames[i].data()));
        label->setAlignment(Qt::AlignCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The width is reserved for the translated name, so a pane keeps its place in the bar
        // while its text is empty.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(Tr(kNames[i])) + 12);
        statusBar.addPermanentWidget(label);
        labels_[i] = label;
    }
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, &LockKeyIndicators::Update);
    // The first look waits for the first poll: the window shows without its
    // six round trips to the X server.
    poll->start(kPollMs);
}

void LockKeyIndicators::Update() {
    const std::optional<KeyLocks> locks = QueryKeyLocks();
    // Without an X11 display `locks` is empty; each test checks that first, so all three panes go
    // blank.
    const bool on[] = {locks && locks->caps, locks && locks->num, locks && locks->scroll};
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        labels_[i]->setText(on[i] ? Tr(kNames[i]) : QString());
    }
}

}  // namespace sonvale
