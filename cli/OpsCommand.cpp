/*
 * Lists the drawing calls that the notation of one piece makes, as plain text. Run gives
 * RunPieceCommand a shape and a factory; the factory reads the flag and returns a closure that
 * draws into a RecordingSurface and joins the recorded lines into the output bytes. The shape
 * names no output option, so the text goes to standard output.
 */
#include <string>
#include <string_view>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/PieceCommand.h"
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
    const PieceCommandShape shape{.flags = {"image"}, .pieceNumber = true};
    return RunPieceCommand(argv, shape, [](const Args& args, std::string&) -> MakeOutput {
        // The flag is copied in as a bool, so the closure needs nothing of `args` when it is
        // called later, once the piece has been read.
        return [image = args.Has("image")](const PieceCopy& piece, std::vector<std::uint8_t>& bytes,
                                           std::string&) {
            NotationView view;
            view.SetPoem(piece.poem);
            RecordingSurface screen;
            // This drawing runs with --image too: the image takes its size from what the on-screen
            // drawing leaves in `view`, so it has to come first and on the same view.
            view.OnDraw(screen, &piece.song);
            RecordingSurface picture;
            if (image) {
                view.DrawNotationImage(picture, &piece.song);
            }
            std::string out;
            for (const std::string& line : (image ? picture : screen).Lines()) {
                out += line;
                out += '\n';
            }
            // The extents are read from the view rather than from the recorded lines, so they
            // describe the on-screen drawing even when the picture's lines are listed.
            out += "extents " + std::to_string(view.extentX) + ' ' + std::to_string(view.extentY) +
                   '\n';
            bytes = Bytes(out);
            return true;
        };
    });
}

}  // namespace

const Command kOpsCommand{
    "ops", i18n::Noop("list the drawing operations of a song file's notation").data(),
    kUsage.data(), &Run};

}  // namespace sonvale::cli
