#pragma once

#include <QString>
#include <QStringList>
#include <string>

#include "i18n/Catalogue.h"

namespace sonvale {

// What the command line asks for.
struct CommandLine {
    QString file;          // a song file to open
    bool print = false;    // print `file` without a window, then end
    QString printer;       // with print: the printer's name; empty = the default
    QString soundfont;     // overrides the setting
    QString midiPort;      // overrides the setting
    bool verbose = false;  // say on stderr which scheduling the performer got
    bool help = false;
    bool version = false;
};

// `arguments` includes the program name. False with `error` naming the
// problem for a malformed command line.
bool ParseCommandLine(const QStringList& arguments, CommandLine& line, QString& error);

// The help of `sonvale --help`, in `language`.
std::string CommandLineHelp(i18n::Language language);

}  // namespace sonvale
