/*
 * Renders one piece of a song file as a PDF score. Run describes its options in a
 * PieceCommandShape and leaves parsing, reading and writing to RunPieceCommand. Its factory checks
 * the page size and captures the page setup and the engraving switches; the closure it returns
 * draws with them through DrawWithQt. A bad page size is therefore reported before the song file
 * is read.
 */
#include <string>
#include <string_view>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/PieceCommand.h"
#include "cli/QtDrawing.h"
#include "i18n/Format.h"
#include "notation/ScoreLayout.h"
#include "notation/qt/ScorePdf.h"

namespace sonvale::cli {
namespace {

constexpr std::string_view kUsage = i18n::Noop(
    "Usage: sonvale-cli pdf FILE --output OUT.pdf [--page-size A4|Letter|A5] [--landscape]\n"
    "                       [--no-tone-marks] [--chords] [--piece-number N] [--index N]\n"
    "\n"
    "Writes the song file FILE as a printable score in numbered notation (PDF): the\n"
    "title, the poet's and the composer's credit, the key, time signature and tempo on\n"
    "the first page; bars by measure, underlines by beat, dashes, dots, ties and\n"
    "slurs; the poem's characters under their notes with their tone marks; rows\n"
    "wrapped between verse lines, digits at the size of a printed book, and every page\n"
    "numbered. An existing file is replaced.\n"
    "\n"
    "Options:\n"
    "  --output OUT       the PDF file to write ('-' for standard output; required);\n"
    "                     it may not be FILE itself\n"
    "  --page-size SIZE   A4 (default), Letter or A5\n"
    "  --landscape        the page turned a quarter\n"
    "  --no-tone-marks    the characters without their tone marks\n"
    "  --chords           the chords' names above the digits\n"
    "  --piece-number N   the piece number in the title (default 0)\n"
    "  --index N          the N-th piece (from 1) of a file holding several\n");

int Run(const std::vector<std::string>& argv) {
    // The non-empty `output` makes --output required and is the name shown when it is missing.
    // everyPiece stays unset, so a PDF holds a single piece.
    const PieceCommandShape shape{.options = {"page-size"},
                                  .flags = {"landscape", "no-tone-marks", "chords"},
                                  .output = "--output",
                                  .pieceNumber = true};
    return RunPieceCommand(argv, shape, [](const Args& args, std::string&) -> MakeOutput {
        const auto sizeName = args.Value("page-size");
        const std::optional<PageSize> size = ParsePageSize(sizeName.value_or("A4"));
        // The message reads *sizeName without a test. That relies on ParsePageSize accepting the
        // default A4, so that a refusal means the option was given.
        if (!size) {
            throw UsageError{i18n::Tr("--page-size must be A4, Letter or A5, not '{}'", *sizeName)};
        }
        // Page and switches are worked out now and held by value, so drawing does not go back to
        // `args`.
        return [page = PageSetup::For(*size, args.Has("landscape")),
                options = EngravingSwitches(args)](
                   const PieceCopy& piece, std::vector<std::uint8_t>& bytes, std::string& error) {
            // The inner lambda refers to the piece and to this closure's captures, so it has to be
            // called before the closure returns.
            return DrawWithQt(
                "sonvale-cli pdf",
                [&](QString& why) { return ScorePdf(piece.song, page, &piece.poem, why, options); },
                bytes, error);
        };
    });
}

}  // namespace

const Command kPdfCommand{
    "pdf", i18n::Noop("write a song file's notation as a printable PDF score").data(),
    kUsage.data(), &Run};
}  // namespace sonvale::cli
