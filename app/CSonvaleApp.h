#pragma once

#include <QApplication>
#include <QStringList>
#include <QTranslator>
#include <memory>

namespace sonvale {

class CMainFrame;
class CSonvaleDoc;
struct CommandLine;

// The application: start-up from the command line and settings, the one
// document and main frame, and exit.
class CSonvaleApp final : public QApplication {
    Q_OBJECT

  public:
    CSonvaleApp(int& argc, char** argv);
    ~CSonvaleApp() override;

    // Start-up. Returns -1 when the window is up and the event loop should
    // run, else the exit status (printing from the command line, --help, a bad
    // command line).
    int InitInstance();
    // Closes the frame, then the document (which stops the performer and the
    // MIDI output). Returns `status`.
    int ExitInstance(int status = 0);
    // InitInstance, the event loop, ExitInstance.
    int Run();

    // The program: --help, --version and a bad command line are answered
    // without a display, and --print needs none.
    static int Main(int argc, char** argv);

    static void OnAppAbout(QWidget* parent);

    CMainFrame* mainFrame() const { return frame_.get(); }
    CSonvaleDoc* document() const { return document_.get(); }

  private:
    // Parses the command line into `line`; answers a bad one, --help and
    // --version with their exit status, else returns -1.
    static int AnswerWithoutWindow(const QStringList& arguments, CommandLine& line);
    void ShowStartupProblems();

    QTranslator qtTranslator_;
    std::unique_ptr<CSonvaleDoc> document_;
    std::unique_ptr<CMainFrame> frame_;
    // Shown once the window is up.
    QStringList startupProblems_;
};

}  // namespace sonvale
