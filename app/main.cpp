#include <fontconfig/fontconfig.h>
#include <QApplication>

#include <future>
#include <memory>
#include <thread>

#include "app/CommandLine.h"
#include "app/FontWarmup.h"
#include "app/MainWindow.h"
#include "app/Startup.h"

int main(int argc, char** argv) {
    using namespace sonvale;
    CommandLine line;
    if (const std::optional<int> status = AnswerWithoutWindow(Arguments(argc, argv), line)) {
        return *status;
    }
    // Fontconfig reads its configuration and font caches beside Qt's own
    // start; the first widget with text would wait for them otherwise.
    const std::shared_future<void> fontconfig =
        std::async(std::launch::async, [] { FcInit(); }).share();
    if (line.print && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");  // printing shows nothing
    }
    QApplication app(argc, argv);
    ConfigureApplication(app);
    if (line.print) {
        return PrintWithoutWindow(line);
    }
    // The fonts the first paint needs, matched while the window is built.
    const std::jthread warmFonts([fontconfig] {
        fontconfig.wait();
        WarmUpFonts();
    });
    const std::unique_ptr<MainWindow> window = OpenMainWindow(line);
    return QApplication::exec();
}
