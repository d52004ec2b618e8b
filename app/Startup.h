#pragma once

#include <QStringList>
#include <memory>
#include <optional>

class QApplication;

namespace sonvale {

class MainWindow;
struct CommandLine;

// The program's arguments, the program name first.
QStringList Arguments(int argc, char** argv);

// Parses the command line into `line`. Answers a bad one, --help and --version
// with their exit status, which needs no display; nothing when the program
// goes on.
std::optional<int> AnswerWithoutWindow(const QStringList& arguments, CommandLine& line);

// The application's names, version and icon, and Qt's own dialogs in Chinese.
void ConfigureApplication(QApplication& app);

// --print: prints the file's notation without a window; the exit status.
int PrintWithoutWindow(const CommandLine& line);

// Chooses the sound device from the command line, else the settings, makes
// the main window and shows it maximised, then opens the file the command
// line names and shows any problem met on the way over the window.
std::unique_ptr<MainWindow> OpenMainWindow(const CommandLine& line);

}  // namespace sonvale
