#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "cli/SongInput.h"
#include "engine/Song.h"
#include "notation/NotationView.h"
#include "notation/RecordingSurface.h"
#include "notation/qt/NotationImage.h"
#include "notation/qt/NotationPicture.h"

namespace sonvale::cli {
namespace {

constexpr const char* kUsage =
    "Usage: sonvale-cli image FILE --output OUT.bmp|OUT.png|OUT.svg [--piece-number N]\n"
    "                         [--index N]\n"
    "\n"
    "Writes the notation of the song file FILE as a picture, sized from an\n"
    "on-screen drawing: white with a black frame, the key at the top right and the\n"
    "title with the piece number at the top left. OUT ending in \".png\" or \".svg\"\n"
    "(any case) gives that format; anything else is a BMP, with \".bmp\" appended\n"
    "unless OUT already ends in \".bmp\" (in any case) or names a device or FIFO;\n"
    "an existing file is replaced, a folder refused.\n"
    "\n"
    "Options:\n"
    "  --output OUT       the image file to write (required; '-' for standard\n"
    "                     output); it may not be FILE itself\n"
    "  --piece-number N   the piece number shown in the title (default 0)\n"
    "  --index N          the N-th piece (from 1) of a file holding several\n";

// Qt's own warnings would reach stderr as noise ("QStandardPaths:
// XDG_RUNTIME_DIR not set" on every run without a session); keep what a user
// can act on, in our one-line form, and drop the rest.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) {
        return;
    }
    const QByteArray text = message.toLocal8Bit();
    if (text.startsWith("QStandardPaths:") || text.contains("propagateSizeHints") ||
        text.startsWith("This plugin does not support")) {
        return;
    }
    std::fprintf(stderr, "sonvale-cli image: %s\n", text.simplified().constData());
}

int Fail(const std::string& error) {
    std::fprintf(stderr, "sonvale-cli image: %s\n", error.c_str());
    return kExitFailure;
}

int Run(const std::vector<std::string>& argv) {
    const Args args(argv, {"output", "piece-number", "index"}, {});
    if (args.Positionals().size() != 1) {
        throw UsageError{"expected exactly one song file"};
    }
    const auto chosen = args.Value("output");
    if (!chosen) {
        throw UsageError{"--output is required"};
    }
    PictureFormat format = PictureFormat::Bmp;
    std::string output = *chosen;
    if (output != "-") {
        const PictureTarget target = PictureTargetFor(QFile::decodeName(chosen->c_str()));
        format = target.format;
        output = QFile::encodeName(target.path).toStdString();
    }
    RefuseSameFile(args.Positionals().front(), output);
    const std::int32_t pieceNumber = args.Int32("piece-number", 0);
    const auto index = IndexOption(args);

    Song song;
    SongPoem poem;
    std::string error;
    if (!ReadPiece(args.Positionals().front(), index, song, poem, error)) {
        return Fail(error);
    }
    song.pieceNumber = pieceNumber;

    // Text needs a QGuiApplication; nothing is shown, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(&QtMessages);
    int qtArgc = 1;
    char programName[] = "sonvale-cli";
    char* qtArgv[] = {programName, nullptr};
    const QGuiApplication app(qtArgc, qtArgv);

    NotationView view;
    view.SetPoem(poem);
    RecordingSurface screen;
    view.OnDraw(screen, &song);
    QString why;
    const QByteArray bytes = EncodeNotationPicture(view, &song, format, why);
    if (bytes.isEmpty()) {
        return Fail(why.toLocal8Bit().toStdString());
    }
    Output out;
    if (!out.Open(output, error) ||
        !out.Write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                             static_cast<std::size_t>(bytes.size())),
                   error) ||
        !out.Finish(error)) {
        return Fail(error);
    }
    return kExitOk;
}

}  // namespace

const Command kImageCommand{"image", "write a song file's notation as a BMP, PNG or SVG picture",
                            kUsage, &Run};

}  // namespace sonvale::cli
