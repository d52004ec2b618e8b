#include <QByteArray>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/PieceCommand.h"
#include "cli/QtDrawing.h"
#include "i18n/Format.h"
#include "notation/qt/FileNames.h"
#include "notation/qt/NotationPicture.h"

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

int Run(const std::vector<std::string>& argv) {
    const PieceCommandShape shape{.output = "--output", .pieceNumber = true};
    return RunPieceCommand(argv, shape, [](const Args&, std::string& output) -> MakeOutput {
        PictureFormat format = PictureFormat::Bmp;
        if (output != "-") {
            const PictureTarget target = PictureTargetFor(FileNameToQString(output));
            format = target.format;
            output = FileNameFromQString(target.path);
        }
        return [format](const PieceCopy& piece, std::vector<std::uint8_t>& bytes,
                        std::string& error) {
            return DrawWithQt(
                "sonvale-cli image",
                [&](QString& why) { return NotationPicture(piece.song, piece.poem, format, why); },
                bytes, error);
        };
    });
}

}  // namespace

const Command kImageCommand{
    "image", i18n::Noop("write a song file's notation as a BMP, PNG or SVG picture").data(),
    kUsage.data(), &Run};

}  // namespace sonvale::cli
