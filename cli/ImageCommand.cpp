#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "document/SongFile.h"
#include "engine/Song.h"
#include "notation/NotationView.h"
#include "notation/RecordingSurface.h"
#include "notation/qt/NotationImage.h"
#include "notation/qt/NotationPicture.h"

namespace sonvale::cli {
namespace {

constexpr const char* kUsage =
    "Usage: sonvale-cli image FILE --output OUT.bmp|OUT.png|OUT.svg [--piece-number N]\n"
    "\n"
    "Writes the notation of the song file FILE as a picture, sized from an\n"
    "on-screen drawing: white with a black frame, the key at the top right and the\n"
    "title with the piece number at the top left. OUT ending in \".png\" or \".svg\"\n"
    "(any case) gives that format; anything else is a BMP, with \".bmp\" appended\n"
    "unless OUT already ends exactly in \".bmp\". An existing file is replaced.\n"
    "\n"
    "Options:\n"
    "  --output OUT       the image file to write (required)\n"
    "  --piece-number N   the piece number shown in the title (default 0)\n";

int Run(const std::vector<std::string>& argv) {
    const Args args(argv, {"output", "piece-number"}, {});
    if (args.Positionals().size() != 1) {
        throw UsageError{"expected exactly one song file"};
    }
    const auto output = args.Value("output");
    if (!output || output->empty()) {
        throw UsageError{"--output is required"};
    }
    const std::int32_t pieceNumber = args.Int32("piece-number", 0);

    Song song;
    std::string error;
    if (!ReadSongFile(args.Positionals().front(), song, error)) {
        std::fprintf(stderr, "sonvale-cli image: %s\n", error.c_str());
        return kExitFailure;
    }
    song.pieceNumber = pieceNumber;

    // Text needs a QGuiApplication; nothing is shown, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArgc = 1;
    char programName[] = "sonvale-cli";
    char* qtArgv[] = {programName, nullptr};
    const QGuiApplication app(qtArgc, qtArgv);

    NotationView view;
    RecordingSurface screen;
    view.OnDraw(screen, &song);
    QString why;
    const PictureTarget target = PictureTargetFor(QFile::decodeName(output->c_str()));
    if (!SaveNotationPicture(view, &song, target, why)) {
        std::fprintf(stderr, "sonvale-cli image: %s\n", why.toLocal8Bit().constData());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

const Command kImageCommand{"image", "write a song file's notation as a BMP, PNG or SVG picture",
                            kUsage, &Run};

}  // namespace sonvale::cli
