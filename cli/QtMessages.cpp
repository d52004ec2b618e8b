/*
 * Installs a process-wide Qt message handler that drops debug and info messages and a few known
 * warnings, and prints the rest on stderr under the command's name.
 */
#include "cli/QtMessages.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace sonvale::cli {
namespace {

// A global, because Qt's handler signature has no room for caller data.
const char* gCommand = "";

void Filter(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) {
        return;
    }
    const QByteArray text = message.toLocal8Bit();
    if (text.startsWith("QStandardPaths:") || text.contains("propagateSizeHints") ||
        text.startsWith("This plugin does not support")) {
        return;
    }
    // simplified() folds line breaks and runs of spaces, which keeps each message on one line.
    std::fprintf(stderr, "sonvale-cli %s: %s\n", gCommand, text.simplified().constData());
}

}  // namespace

void FilterQtMessages(const char* command) {
    gCommand = command;
    qInstallMessageHandler(&Filter);
}

}  // namespace sonvale::cli
