#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "document/SongFile.h"
#include "engine/Song.h"
#include "i18n/Format.h"
#include "notation/ScoreLayout.h"
#include "notation/qt/QtMessages.h"
#include "notation/qt/ScorePdf.h"

namespace sonvale::cli {
namespace {

constexpr std::string_view kUsage = i18n::Noop(
    "Usage: sonvale-cli pdf FILE --output OUT.pdf [--page-size A4|Letter|A5] [--landscape]\n"
    "                       [--no-tone-marks] [--chords] [--piece-number N]\n"
    "\n"
    "Writes the song file FILE as a printable score in numbered notation (PDF): the\n"
    "title, the poet's and the composer's credit, the key, time signature and tempo on\n"
    "the first page; bars by measure, underlines by beat, dashes, dots, ties and\n"
    "slurs; the poem's characters under their notes with their tone marks; rows\n"
    "wrapped between verse lines, digits at the size of a printed book, and every page\n"
    "numbered. An existing file is replaced.\n"
    "\n"
    "Options:\n"
    "  --output OUT       the PDF file to write (required)\n"
    "  --page-size SIZE   A4 (default), Letter or A5\n"
    "  --landscape        the page turned a quarter\n"
    "  --no-tone-marks    the characters without their tone marks\n"
    "  --chords           the chords' names above the digits\n"
    "  --piece-number N   the piece number in the title (default 0)\n");

int Run(const std::vector<std::string>& argv) {
    const Args args(argv, {"output", "page-size", "piece-number"},
                    {"landscape", "no-tone-marks", "chords"});
    if (args.Positionals().size() != 1) {
        throw UsageError{i18n::Tr("expected exactly one song file")};
    }
    const auto output = args.Value("output");
    if (!output || output->empty()) {
        throw UsageError{i18n::Tr("{} is required", "--output")};
    }
    const auto sizeName = args.Value("page-size");
    const std::optional<PageSize> size = ParsePageSize(sizeName.value_or("A4"));
    if (!size) {
        throw UsageError{i18n::Tr("--page-size must be A4, Letter or A5, not '{}'", *sizeName)};
    }
    const std::int32_t pieceNumber = args.Int32("piece-number", 0);

    Song song;
    SongPoem poem;
    std::string error;
    if (!ReadSongFile(args.Positionals().front(), song, poem, error)) {
        std::fprintf(stderr, "sonvale-cli pdf: %s\n", error.c_str());
        return kExitFailure;
    }
    song.pieceNumber = pieceNumber;

    // Text needs a QGuiApplication; nothing is shown, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    RouteQtMessages("sonvale-cli pdf");
    int qtArgc = 1;
    char programName[] = "sonvale-cli";
    char* qtArgv[] = {programName, nullptr};
    const QGuiApplication app(qtArgc, qtArgv);

    QString why;
    EngraveOptions options;
    options.toneMarks = !args.Has("no-tone-marks");
    options.chordNames = args.Has("chords");
    if (!WriteScorePdf(song, PageSetup::For(*size, args.Has("landscape")),
                       QFile::decodeName(output->c_str()), why, &poem, options)) {
        std::fprintf(stderr, "sonvale-cli pdf: %s\n", why.toLocal8Bit().constData());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

const Command kPdfCommand{
    "pdf", i18n::Noop("write a song file's notation as a printable PDF score").data(),
    kUsage.data(), &Run};
}  // namespace sonvale::cli
