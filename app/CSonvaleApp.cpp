/*
 * Takes the program from argv to its exit status. Main checks the arguments before any
 * QApplication exists, then builds the application and calls Run, which goes through InitInstance.
 * That parses the arguments again, settles the output device, builds the document and then the
 * frame on top of it, and either prints and returns a status or shows the window and returns -1 so
 * that Run enters the event loop. Problems found before the window is up wait in startupProblems_
 * until the loop runs. Both ways out pass through ExitInstance, which drops the frame before the
 * document it points to.
 */
#include "app/CSonvaleApp.h"

#include <QDateTime>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <cstdio>

#include "app/AppSettings.h"
#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/CSonvaleDoc.h"
#include "app/CSonvaleView.h"
#include "app/CommandLine.h"
#include "app/Version.h"
#include "engine/Random.h"
#include "performance/DeviceChoice.h"

// Resources live in a static library; the linker would drop them otherwise.
static void InitResources() {
    // Q_INIT_RESOURCE must not be used inside a namespace, so this function stands outside
    // sonvale.
    Q_INIT_RESOURCE(sonvale);
}

namespace sonvale {
namespace {

const char* const kDesktopFileName = "sonvale";
const int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

void PrintError(const QString& text) {
    std::fprintf(stderr, "sonvale: %s\n", text.toLocal8Bit().constData());
}

// A key that was never set gives an empty string, which InitInstance takes as no choice made.
QString SettingText(const char* key) {
    QSettings settings(settings::Organisation(), settings::Application());
    return settings.value(QString::fromLatin1(key)).toString();
}

}  // namespace

CSonvaleApp::CSonvaleApp(int& argc, char** argv) : QApplication(argc, argv) {
    InitResources();
    setOrganizationName(settings::Organisation());
    setApplicationName(settings::Application());
    setApplicationVersion(QString::fromLatin1(version::kFull));
    setApplicationDisplayName(QStringLiteral("吟律坊"));
    setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    QIcon icon;
    // Each size needs its own file in the resources: 48 loads :/icons/sonvale-48.png.
    for (int size : kIconSizes) {
        icon.addFile(QStringLiteral(":/icons/sonvale-%1.png").arg(size), QSize(size, size));
    }
    setWindowIcon(icon);
    // The whole interface is Chinese, so the standard dialogs are too.
    if (qtTranslator_.load(QStringLiteral("qtbase_zh_CN"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // installTranslator takes no ownership, so the translator is a member and lasts as long as
        // the application. If the load fails, Qt's own English texts remain.
        installTranslator(&qtTranslator_);
    }
}

// Runs twice: in Main on the raw argv, and in InitInstance on arguments(), from which QApplication
// has removed the options it handles itself. It is static and needs no application object, so the
// first call can come before one exists.
int CSonvaleApp::AnswerWithoutWindow(const QStringList& arguments, CommandLine& line) {
    QString error;
    if (!ParseCommandLine(arguments, line, error)) {
        PrintError(error + QStringLiteral(" (see --help)"));
        return 2;
    }
    if (line.help) {
        std::fputs(CommandLineHelp().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (line.version) {
        std::printf("sonvale %s\n", version::kFull);
        return 0;
    }
    return -1;
}

CSonvaleApp::~CSonvaleApp() {
    // After Run this finds both pointers already empty and does nothing. It matters when Run was
    // not called, because widgets must be gone before QApplication's own destructor runs.
    ExitInstance();
}

int CSonvaleApp::InitInstance() {
    CommandLine line;
    if (const int status = AnswerWithoutWindow(arguments(), line); status >= 0) {
        return status;
    }

    // The command line's device, else the settings' (a port before a soundfont).
    DeviceRequest request;
    // The first match wins: a device on the command line hides both settings, and a port in the
    // settings hides a soundfont there. When nothing matches, the request stays empty.
    if (line.print) {
        request.silent = true;  // printing plays nothing
    } else if (!line.soundfont.isEmpty() || !line.midiPort.isEmpty()) {
        request.soundfont = QFile::encodeName(line.soundfont).toStdString();
        request.port = line.midiPort.toStdString();
    } else if (const QString port = SettingText(settings::kMidiPort); !port.isEmpty()) {
        request.port = port.toStdString();
    } else if (const QString soundfont = SettingText(settings::kSoundfont); !soundfont.isEmpty()) {
        request.soundfont = QFile::encodeName(soundfont).toStdString();
    }
    // Limits the warning about an output that would not open to one named by the command line or
    // the settings.
    const bool named = !request.soundfont.empty() || !request.port.empty();
    const ChosenDevice device = ChooseDevice(request);
    if (device.refusal == ChosenDevice::Refusal::kNotASoundfont) {
        startupProblems_ << QStringLiteral("“%1”不是可读的音色库（.sf2）文件，改用默认音色库。")
                                .arg(QFile::decodeName(request.soundfont.c_str()));
    }

    document_ = std::make_unique<CSonvaleDoc>(DocumentSetup{device.factory});
    document_->SetSoundfont(QFile::decodeName(device.soundfont.c_str()));
    // openProblem is read only after the document has been built with the device's factory.
    if (named && !device.openProblem->empty()) {
        startupProblems_ << QStringLiteral("无法打开所选的 MIDI 输出，将不发声：\n%1")
                                .arg(QString::fromStdString(*device.openProblem));
    }
    frame_ = std::make_unique<CMainFrame>(document_.get());
    const QString helpHost = SettingText(settings::kHelpHost);
    frame_->view()->SetHelpHost(helpHost.isEmpty() ? QString::fromLatin1(kDefaultHelpHost)
                                                   : helpHost);

    // The frame is used for printing but never shown. Status 1 marks a failed print, as opposed to
    // 2 for a bad command line.
    if (line.print) {
        QString why;
        if (!document_->OnOpenDocument(line.file, why)) {
            PrintError(QStringLiteral("cannot print: %1").arg(why));
            return 1;
        }
        if (!frame_->PrintDirect(line.printer, why)) {
            PrintError(why);
            return 1;
        }
        return 0;
    }

    SeedRandom(static_cast<std::uint32_t>(QDateTime::currentSecsSinceEpoch()));
    frame_->FillControlPanel();
    if (QScreen* screen = primaryScreen()) {
        // Without a window manager "maximised" means nothing; fill the screen anyway.
        frame_->setGeometry(screen->availableGeometry());
    }
    frame_->showMaximized();
    // The zero timer fires once the event loop runs. The lambda copies the file name because line
    // is gone by then, and the frame as context drops the call if the frame is destroyed first.
    if (!line.file.isEmpty()) {
        // Shown over the window; a bad file leaves an empty, untitled document.
        QTimer::singleShot(0, frame_.get(),
                           [this, file = line.file] { frame_->OpenDocumentFile(file); });
    }
    if (!startupProblems_.isEmpty()) {
        QTimer::singleShot(0, frame_.get(), [this] { ShowStartupProblems(); });
    }
    return -1;
}

void CSonvaleApp::ShowStartupProblems() {
    for (const QString& problem : startupProblems_) {
        PrintError(problem);
        QMessageBox::warning(frame_.get(), QStringLiteral("Sonvale"), problem);
    }
    startupProblems_.clear();
}

int CSonvaleApp::ExitInstance(int status) {
    // The frame goes first: it refers to the document.
    frame_.reset();
    document_.reset();
    return status;
}

int CSonvaleApp::Main(int argc, char** argv) {
    QStringList arguments;
    // argv[0] is kept because the parser skips the first entry as the program's name.
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    CommandLine line;
    if (const int status = AnswerWithoutWindow(arguments, line); status >= 0) {
        return status;
    }
    // QApplication chooses its platform plugin while it is constructed, so the variable has to be
    // set before app. A value already in the environment wins.
    if (line.print && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    CSonvaleApp app(argc, argv);
    return app.Run();
}

int CSonvaleApp::Run() {
    const int status = InitInstance();
    if (status >= 0) {
        return ExitInstance(status);
    }
    return ExitInstance(exec());
}

void CSonvaleApp::OnAppAbout(QWidget* parent) {
    CAboutDlg dialog(parent);
    dialog.exec();
}

}  // namespace sonvale
