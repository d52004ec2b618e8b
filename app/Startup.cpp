#include "app/Startup.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ConfigFile.h"
#include "app/Document.h"
#include "app/FileCommands.h"
#include "app/FirstPaint.h"
#include "app/HelpCommands.h"
#include "app/LocalPath.h"
#include "app/MainWindow.h"
#include "app/OnlineHelp.h"
#include "app/PrintCommands.h"
#include "app/Tr.h"
#include "app/Version.h"
#include "document/SongFile.h"
#include "engine/Random.h"
#include "engine/Song.h"
#include "help/Icons.h"
#include "i18n/Catalogue.h"
#include "i18n/Format.h"
#include "i18n/Terminal.h"
#include "notation/qt/FileNames.h"
#include "notation/qt/QtMessages.h"
#include "notation/qt/ScorePrint.h"
#include "performance/DeviceChoice.h"
#include "poetry/SetPoem.h"

// Resources live in a static library; the linker would drop them otherwise.
static void InitResources() {
    Q_INIT_RESOURCE(sonvale);
}

namespace sonvale {
namespace {

const char* const kDesktopFileName = "sonvale";

void PrintError(const QString& text) {
    i18n::PrintLine(stderr, "sonvale: " + text.toStdString());
}

QString SettingText(const char* key) {
    return config::Value(key).toString();
}

// The command line's device, else the settings' (a port before a soundfont).
DeviceRequest RequestedDevice(const CommandLine& line) {
    DeviceRequest request;
    request.quietOpenFailure = true;  // said once, in Chinese, over the window
    if (!line.soundfont.isEmpty() || !line.midiPort.isEmpty()) {
        request.soundfont = FileNameFromQString(line.soundfont);
        request.port = line.midiPort.toStdString();
    } else if (const QString port = SettingText(config::kMidiPort); !port.isEmpty()) {
        request.port = port.toStdString();
    } else if (const QString soundfont = SettingText(config::kSoundfont); !soundfont.isEmpty()) {
        request.soundfont = FileNameFromQString(soundfont);
    }
    return request;
}

// The device opens on the output's thread while the window shows; a device
// chosen without a refusal that fails then says so once, on stderr and in a
// bar over the notation: no sound device is a normal state, not worth a box.
// `shown` is the window, set and read on the GUI thread only.
MidiDeviceFactory SayingOnceWhenItFails(const ChosenDevice& device,
                                        std::shared_ptr<QPointer<MainWindow>> shown) {
    if (device.refusal != ChosenDevice::Refusal::kNone) {
        return device.factory;
    }
    auto said = std::make_shared<std::once_flag>();
    return [factory = device.factory, failed = device.openProblem, said, shown = std::move(shown),
            notice =
                Tr("Cannot open the sound device; there will be no sound.")](std::string& problem) {
        std::unique_ptr<MidiDevice> opened = factory(problem);
        if (!failed->empty()) {
            std::call_once(*said, [&] {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [shown, notice] {
                        PrintError(notice);
                        if (*shown) {
                            (*shown)->ShowNotice(notice);
                        }
                    },
                    Qt::QueuedConnection);
            });
        }
        return opened;
    };
}

// The sound device opens once the window has first been painted and the X
// server has drawn it (a second after start at the latest): loading the
// synthesizer takes the machine's cores for a while, and the window would
// appear later beside it. The first piece needs it only after 作曲 anyway.
class DeviceGate {
  public:
    void Open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void Wait() {
        std::unique_lock lock(mutex_);
        opened_.wait_for(lock, std::chrono::seconds(1), [this] { return open_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

MidiDeviceFactory AfterGate(MidiDeviceFactory factory, std::shared_ptr<DeviceGate> gate) {
    return [factory = std::move(factory), gate = std::move(gate)](std::string& problem) {
        gate->Wait();
        return factory(problem);
    };
}

void ShowStartupProblems(MainWindow* window, const QStringList& problems) {
    for (const QString& problem : problems) {
        PrintError(problem);
        QMessageBox::warning(window, Tr("Sonvale"), problem);
    }
}

}  // namespace

QStringList Arguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << FileNameToQString(argv[i]);  // a file named in bytes stays that file
    }
    return arguments;
}

std::optional<int> AnswerWithoutWindow(const QStringList& arguments, CommandLine& line) {
    // The window speaks Chinese whatever the locale, and so do the reasons of
    // the Qt-free code it shows.
    i18n::SetLanguage(i18n::Language::Chinese);
    RouteQtMessages("sonvale");
    QString error;
    if (!ParseCommandLine(arguments, line, error)) {
        PrintError(QString::fromStdString(i18n::Tr("{} (see --help)", error.toStdString())));
        return 2;
    }
    if (line.help) {
        // As the environment asks, as sonvale-cli does: the man page is made under C.
        i18n::PrintText(stdout, CommandLineHelp(i18n::LanguageFromEnvironment()));
        return 0;
    }
    if (line.version) {
        std::printf("sonvale %s\n", version::kFull);
        return 0;
    }
    return std::nullopt;
}

void ConfigureApplication(QApplication& app) {
    i18n::SetLanguage(i18n::Language::Chinese);
    InitResources();
    QApplication::setOrganizationName(config::Organisation());
    QApplication::setApplicationName(config::Application());
    config::MoveOldSettings();
    QApplication::setApplicationVersion(QString::fromLatin1(version::kFull));
    // No display name: the window system would add it to the window's title.
    QApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    QApplication::setWindowIcon(help::ApplicationIcon());
    // The whole interface is Chinese, so the standard dialogs are too.
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_zh_CN"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

int PrintWithoutWindow(const CommandLine& line) {
    Song song;
    std::int64_t pieces = 0;
    std::string why;
    // A file of several pieces prints its first, as the window opens it.
    SongPoem poem;
    if (!ReadFirstPiece(FileNameFromQString(line.file), song, poem, pieces, why)) {
        PrintError(QString::fromStdString(i18n::Tr("cannot print: {}", why)));
        return 1;
    }
    poetry::RestoreReading(poem);
    QString error;
    const bool printed = PrintWithoutDialog(
        line.printer,
        // As the window would print it, with the View menu's choices.
        [&](QPrinter& printer) {
            return PrintScore(printer, song, &poem, config::EngravingOptions());
        },
        error);
    if (!printed) {
        PrintError(error);
        return 1;
    }
    return 0;
}

std::unique_ptr<MainWindow> OpenMainWindow(const CommandLine& line) {
    const DeviceRequest request = RequestedDevice(line);
    const ChosenDevice device = ChooseDevice(request);
    QStringList problems;
    // One notice for one fault: a refused device is not reported again when it fails to open.
    if (device.refusal == ChosenDevice::Refusal::kNotASoundfont) {
        problems << Tr(
            "The soundfont '{}' does not exist or is not a readable .sf2 file; there will be no "
            "sound.",
            DisplayPath(FileNameToQString(device.problem)));
    } else if (device.refusal == ChosenDevice::Refusal::kPortFailed) {
        problems << Tr("Cannot use the MIDI output port '{}'; there will be no sound.",
                       request.port);
    }

    DocumentSetup setup;
    auto noticeWindow = std::make_shared<QPointer<MainWindow>>();
    auto gate = std::make_shared<DeviceGate>();
    setup.device = AfterGate(SayingOnceWhenItFails(device, noticeWindow), gate);
    setup.soundfont = FileNameToQString(device.soundfont);
    if (line.verbose) {
        setup.realtime.report = [](const RealtimeResult& result) {
            PrintError(QString::fromStdString(DescribeRealtime(result)));
        };
    }
    auto window = std::make_unique<MainWindow>(setup);
    *noticeWindow = window.get();
    const QString helpHost = SettingText(config::kHelpHost);
    window->helpCommands().SetHelpHost(helpHost.isEmpty() ? QString::fromLatin1(kDefaultHelpHost)
                                                          : helpHost);

    // After the Song has drawn its form from the unseeded generator.
    SeedRandom(static_cast<std::uint32_t>(QDateTime::currentSecsSinceEpoch()));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Without a window manager "maximised" means nothing; fill the screen anyway.
        window->setGeometry(screen->availableGeometry());
    }
    AfterFirstPaint(window.get(), [gate] { gate->Open(); });
    // Closed before it was painted: the output's thread is not kept waiting.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [gate] { gate->Open(); });
    window->showMaximized();
    MainWindow* shown = window.get();
    if (!line.file.isEmpty()) {
        // Shown over the window; a bad file leaves an empty, untitled document.
        QTimer::singleShot(
            0, shown, [shown, file = line.file] { shown->fileCommands().OpenDocumentFile(file); });
    }
    if (!problems.isEmpty()) {
        // Over the window once it shows, not in its way.
        AfterFirstPaint(shown, [shown, problems] { ShowStartupProblems(shown, problems); });
    }
    return window;
}

}  // namespace sonvale
