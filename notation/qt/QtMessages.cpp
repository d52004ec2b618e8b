/*
 * Filters Qt's messages for the whole program and writes the rest to standard error, one line
 * each. The installed handler, Handle, leaves the choice and wording to QtMessageLine, which uses
 * no state but its arguments and the kNoise list.
 */
#include "notation/qt/QtMessages.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

#include "i18n/Terminal.h"

namespace sonvale {
namespace {

const char* gProgram = "sonvale";

// Warnings about the environment that change nothing for the user.
constexpr const char* kNoise[] = {
    "XDG_RUNTIME_DIR", "QStandardPaths:", "propagateSizeHints", "This plugin does not support",
    "Fontconfig",
};

void Handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
    QString line;
    if (QtMessageLine(type, message, gProgram, line)) {
        i18n::PrintLine(stderr, line.toStdString());
    }
    if (type == QtFatalMsg) {
        std::abort();
    }
}

}  // namespace

bool QtMessageLine(QtMsgType type, const QString& message, const char* program, QString& line) {
    if (type == QtDebugMsg || type == QtInfoMsg) {
        return false;
    }
    // Only warnings are matched against kNoise; a critical or fatal message with the same words is
    // still shown.
    if (type == QtWarningMsg) {
        for (const char* noise : kNoise) {
            if (message.contains(QLatin1String(noise))) {
                return false;
            }
        }
    }
    // Text after the first line break is dropped.
    QString first = message.section(u'\n', 0, 0).trimmed();
    line = QStringLiteral("%1: Qt: %2").arg(QString::fromLocal8Bit(program), first);
    return true;
}

void RouteQtMessages(const char* program) {
    gProgram = program;
    qInstallMessageHandler(&Handle);
}

}  // namespace sonvale
