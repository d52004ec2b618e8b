#include <cstdio>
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

namespace sonvale::cli {
namespace {

constexpr std::string_view kUsage = i18n::Noop(
    "Usage: sonvale-cli ops FILE [--image] [--piece-number N] [--index N]\n"
    "\n"
    "Prints the drawing operations of the notation of the song file FILE, one per\n"
    "line in drawing order:\n"
    "  rect X1 Y1 X2 Y2   the image's page, filled white and outlined\n"
    "  text X Y STRING    STRING (UTF-8, to the end of the line) with the top-left\n"
    "                     corner of its cell at (X, Y)\n"
    "  line X1 Y1 X2 Y2   a line covering (X1, Y1) but not (X2, Y2)\n"
    "  color RRGGBB       the colour of the text that follows (a piece set to a poem\n"
    "                     shows a character that breaks a rule in red)\n"
    "and last 'extents EXTENTX EXTENTY', how far the on-screen drawing reached.\n"
    "\n"
    "Options:\n"
    "  --image            the drawing of the BMP image instead of the on-screen one;\n"
    "                     its size comes from an on-screen drawing made first\n"
    "  --piece-number N   the piece number shown in the title (default 0)\n"
    "  --index N          the N-th piece (from 1) of a file holding several\n");

int Run(const std::vector<std::string>& argv) {
    const Args args(argv, {"piece-number", "index"}, {"image"});
    if (args.Positionals().size() != 1) {
        throw UsageError{i18n::Tr("expected exactly one song file")};
    }
    const std::int32_t pieceNumber = args.Int32("piece-number", 0);
    const auto index = IndexOption(args);

    Song song;
    SongPoem poem;
    std::string error;
    if (!ReadPiece(args.Positionals().front(), index, song, poem, error)) {
        std::fprintf(stderr, "sonvale-cli ops: %s\n", error.c_str());
        return kExitFailure;
    }
    song.pieceNumber = pieceNumber;

    NotationView view;
    view.SetPoem(poem);
    RecordingSurface screen;
    view.OnDraw(screen, &song);
    RecordingSurface image;
    if (args.Has("image")) {
        view.DrawNotationImage(image, &song);
    }

    std::string out;
    for (const std::string& line : (args.Has("image") ? image : screen).Lines()) {
        out += line;
        out += '\n';
    }
    out += "extents " + std::to_string(view.extentX) + ' ' + std::to_string(view.extentY) + '\n';
    if (!WriteStdout(out, error) || !FlushStdout(error)) {
        std::fprintf(stderr, "sonvale-cli ops: %s\n", error.c_str());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

const Command kOpsCommand{
    "ops", i18n::Noop("list the drawing operations of a song file's notation").data(),
    kUsage.data(), &Run};

}  // namespace sonvale::cli
