/*
 * Prepares Qt for drawing without a window and hands back the drawn bytes, or the reason there are
 * none, in standard types. The platform choice and the message routing come before the application
 * object, which picks its platform as it is built.
 */
#include "cli/QtDrawing.h"

#include <QGuiApplication>

#include "cli/Args.h"
#include "notation/qt/QtMessages.h"

namespace sonvale::cli {

EngraveOptions EngravingSwitches(const Args& args) {
    EngraveOptions options;
    options.toneMarks = !args.Has("no-tone-marks");
    options.chordNames = args.Has("chords");
    return options;
}

bool DrawWithQt(const char* who, const std::function<QByteArray(QString& error)>& draw,
                std::vector<std::uint8_t>& bytes, std::string& error) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    RouteQtMessages(who);
    // QGuiApplication keeps references to argc and argv, so these must outlive it.
    int argc = 1;
    char programName[] = "sonvale-cli";
    char* argv[] = {programName, nullptr};
    const QGuiApplication app(argc, argv);
    QString why;
    const QByteArray drawn = draw(why);
    bytes.assign(drawn.begin(), drawn.end());
    error = why.toStdString();
    return !drawn.isEmpty();
}

}  // namespace sonvale::cli
