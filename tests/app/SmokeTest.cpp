// Starts the program as its main() does, on a real (virtual) display, presses
// 作曲/继续, waits for the first piece and saves a screenshot of the window.
#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include "app/CMainFrame.h"
#include "app/CSonvaleApp.h"
#include "app/CSonvaleDoc.h"
#include "app/CSonvaleView.h"
#include "engine/Song.h"
#include "performance/SharedSong.h"

namespace {

constexpr int kPieceWaitMs = 60000;  // the first piece comes after a 2 s gap

int Fail(const char* why) {
    std::fprintf(stderr, "app_smoke: %s\n", why);
    return 1;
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
    sonvale::CSonvaleApp app(appArgc, appArgv);
    if (app.InitInstance() != -1) {
        return Fail("start-up failed");
    }
    sonvale::CMainFrame* frame = app.mainFrame();
    if (!QTest::qWaitForWindowExposed(frame)) {
        return Fail("the main window never showed");
    }
    auto* compose = frame->findChild<QAbstractButton*>(QStringLiteral("composeButton"));
    if (compose == nullptr || compose->text() != QStringLiteral("作曲/继续")) {
        return Fail("no 作曲/继续 button");
    }
    QTest::mouseClick(compose, Qt::LeftButton);

    const QDeadlineTimer deadline(kPieceWaitMs);
    const auto drawn = [&] {
        const bool composed = app.document()->song().Read(
            [](const sonvale::Song& song) { return song.pieceNumber >= 1; });
        return composed && frame->view()->notation().extentX > 0;
    };
    while (!drawn() && !deadline.hasExpired()) {
        QTest::qWait(50);
    }
    if (!drawn()) {
        return Fail("no piece was drawn");
    }
    QTest::qWait(200);
    QPixmap shot = frame->screen()->grabWindow(frame->winId());
    if (shot.isNull()) {
        shot = frame->grab();
    }
    if (!shot.save(screenshot, "PNG")) {
        return Fail("cannot save the screenshot");
    }
    std::printf("app_smoke: screenshot in %s\n", qPrintable(screenshot));
    frame->close();
    return app.ExitInstance(0);
}
