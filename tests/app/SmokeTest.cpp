// Starts the program as its main() does, on a real (virtual) display, checks
// the title the window system shows, presses 作曲/继续, waits for the first
// piece and saves a screenshot of the window.
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/DisplaySync.h"
#include "app/MainWindow.h"
#include "app/NotationWidget.h"
#include "app/Startup.h"
#include "document/SharedSong.h"
#include "engine/Song.h"

// After Qt: its headers do not survive the X11 macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr int kPieceWaitMs = 60000;  // the first piece comes after a 2 s gap

int Fail(const char* why) {
    std::fprintf(stderr, "app_smoke: %s\n", why);
    return 1;
}

// The title the window manager is given (_NET_WM_NAME, UTF-8).
QString WindowSystemTitle(WId window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 == nullptr ? nullptr : x11->display();
    if (display == nullptr) {
        return {};
    }
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    QString title;
    if (XGetWindowProperty(display, static_cast<Window>(window), name, 0, 1024, False, utf8, &type,
                           &format, &items, &left, &data) == Success &&
        data != nullptr) {
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(items));
    }
    if (data != nullptr) {
        XFree(data);
    }
    return title;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return Fail("usage: app_smoke SCREENSHOT.png");
    }
    const QString screenshot = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    QApplication app(appArgc, appArgv);
    sonvale::ConfigureApplication(app);
    const std::unique_ptr<sonvale::MainWindow> window =
        sonvale::OpenMainWindow(sonvale::CommandLine{});
    if (!QTest::qWaitForWindowExposed(window.get())) {
        return Fail("the main window never showed");
    }
    QTest::qWait(100);
    const QString title = WindowSystemTitle(window->winId());
    if (title != QStringLiteral("吟律坊1.0")) {
        std::fprintf(stderr, "app_smoke: the window system shows the title '%s'\n",
                     qPrintable(title));
        return 1;
    }
    // What waits for the X server to have drawn the window is let through.
    bool caughtUp = false;
    sonvale::AfterDisplayCaughtUp(window.get(), [&caughtUp] { caughtUp = true; });
    if (!QTest::qWaitFor([&caughtUp] { return caughtUp; }, 2000)) {
        return Fail("the X server's answer never came");
    }
    auto* compose = window->findChild<QAbstractButton*>(QStringLiteral("composeButton"));
    if (compose == nullptr || compose->text() != QStringLiteral("作曲/继续")) {
        return Fail("no 作曲/继续 button");
    }
    QTest::mouseClick(compose, Qt::LeftButton);

    const QDeadlineTimer deadline(kPieceWaitMs);
    const auto drawn = [&] {
        const bool composed = window->document().song().Read(
            [](const sonvale::Song& song) { return song.pieceNumber >= 1; });
        return composed && window->view().notation().extentX > 0;
    };
    while (!drawn() && !deadline.hasExpired()) {
        QTest::qWait(50);
    }
    if (!drawn()) {
        return Fail("no piece was drawn");
    }
    QTest::qWait(200);
    QPixmap shot = window->screen()->grabWindow(window->winId());
    if (shot.isNull()) {
        shot = window->grab();
    }
    if (!shot.save(screenshot, "PNG")) {
        return Fail("cannot save the screenshot");
    }
    std::printf("app_smoke: screenshot in %s\n", qPrintable(screenshot));
    window->close();
    return 0;
}
