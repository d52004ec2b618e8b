#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "cli/SongInput.h"
#include "engine/Song.h"
#include "i18n/Format.h"
#include "notation/NotationView.h"
#include "notation/RecordingSurface.h"
#include "notation/qt/NotationImage.h"
#include "notation/qt/NotationPicture.h"
#include "notation/qt/QtMessages.h"

namespace sonvale::cli {
namespace {

constexpr std::string_view kUsage = i18n::Noop(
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
    "  --index N          the N-th piece (from 1) of a file holding several\n");

int Fail(const std::string& error) {
    std::fprintf(stderr, "sonvale-cli image: %s\n", error.c_str());
    return kExitFailure;
}

int Run(const std::vector<std::string>& argv) {
    const Args args(argv, {"output", "piece-number", "index"}, {});
    if (args.Positionals().size() != 1) {
        throw UsageError{i18n::Tr("expected exactly one song file")};
    }
    const auto chosen = args.Value("output");
    if (!chosen) {
        throw UsageError{i18n::Tr("{} is required", "--output")};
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
    RouteQtMessages("sonvale-cli image");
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

const Command kImageCommand{
    "image", i18n::Noop("write a song file's notation as a BMP, PNG or SVG picture").data(),
    kUsage.data(), &Run};

}  // namespace sonvale::cli
