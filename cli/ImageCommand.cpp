/*
 * Draws one piece of a song file as a picture in a format chosen from the output's name. Run
 * passes RunPieceCommand a two-stage function: the first stage settles format, final file name and
 * drawing options, and the second draws a piece with them. The drawing goes through DrawWithQt,
 * which receives the actual picture code as a callback and the places for the bytes and the error.
 */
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
    "Usage: sonvale-cli image FILE --output OUT.bmp|OUT.png|OUT.svg [--engraved]\n"
    "                         [--no-tone-marks] [--chords] [--piece-number N] [--index N]\n"
    "\n"
    "Writes the notation of the song file FILE as a picture, as the window shows it.\n"
    "A classic (古法) piece is the numbered notation of old, sized from an on-screen\n"
    "drawing: white with a black frame, the key at the top right and the title with\n"
    "the piece number at the top left. A singing (歌唱) piece, or a classic one given\n"
    "the option --engraved, is the engraved score, 1200 pixels wide on white: the\n"
    "title, credits, key, time and tempo above rows of bars, the characters with\n"
    "their tone marks under the notes.\n"
    "OUT ending in \".png\" or \".svg\" (any case) gives that format; anything else is\n"
    "a BMP, with \".bmp\" appended unless OUT already ends in \".bmp\" (in any case)\n"
    "or names a device or FIFO; an existing file is replaced, a folder refused.\n"
    "\n"
    "Options:\n"
    "  --output OUT       the image file to write (required; '-' for standard\n"
    "                     output); it may not be FILE itself\n"
    "  --engraved         a classic piece too as the engraved score (标准简谱)\n"
    "  --no-tone-marks    the engraved score's characters without their tone marks\n"
    "  --chords           the chords' names above the engraved score's digits\n"
    "  --piece-number N   the piece number shown in the title (default 0)\n"
    "  --index N          the N-th piece (from 1) of a file holding several\n");

int Run(const std::vector<std::string>& argv) {
    // The three names are flags, so they take no value and are later asked for with Has.
    const PieceCommandShape shape{.flags = {"engraved", "no-tone-marks", "chords"},
                                  .output = "--output",
                                  .pieceNumber = true};
    return RunPieceCommand(argv, shape, [](const Args& args, std::string& output) -> MakeOutput {
        // Standard output has no file ending to go by, so "-" keeps BMP and the name stays as it
        // is.
        PictureFormat format = PictureFormat::Bmp;
        if (output != "-") {
            const PictureTarget target = PictureTargetFor(FileNameToQString(output));
            format = target.format;
            // The output is a reference to the caller's name, so this assignment is how an
            // appended ending reaches it: "song" becomes "song.bmp". Format and path come from the
            // same target and so agree.
            output = FileNameFromQString(target.path);
        }
        const PictureOptions options{.engraved = args.Has("engraved"),
                                     .engraving = EngravingSwitches(args)};
        // Format and options are copied into the returned function, since these locals are gone by
        // the time it is called.
        return [format, options](const PieceCopy& piece, std::vector<std::uint8_t>& bytes,
                                 std::string& error) {
            return DrawWithQt(
                "sonvale-cli image",
                [&](QString& why) {
                    return NotationPicture(piece.song, piece.poem, format, why, options);
                },
                bytes, error);
        };
    });
}

}  // namespace

// CommandList.h names this command only under SONVALE_WITH_QT, so a build without Qt has no
// declaration for it.
const Command kImageCommand{
    "image", i18n::Noop("write a song file's notation as a BMP, PNG or SVG picture").data(),
    kUsage.data(), &Run};

}  // namespace sonvale::cli
