#include "cli/QtDrawing.h"

#include <QGuiApplication>

#include "notation/qt/QtMessages.h"

namespace sonvale::cli {

bool DrawWithQt(const char* who, const std::function<QByteArray(QString& error)>& draw,
                std::vector<std::uint8_t>& bytes, std::string& error) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    RouteQtMessages(who);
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
