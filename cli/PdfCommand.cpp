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
    "Usage: sonvale-cli pdf FILE --output OUT.pdf [--page-size A4|Letter|A5] [--piece-number N]\n"
    "\n"
    "Writes the notation of the song file FILE as a printable score in PDF: the title\n"
    "and header on the first page, rows wrapped to the page width between verse\n"
    "lines, digits at the size of a printed book, and every page numbered. An\n"
    "existing file is replaced.\n"
    "\n"
    "Options:\n"
    "  --output OUT       the PDF file to write (required)\n"
    "  --page-size SIZE   A4 (default), Letter or A5\n"
    "  --piece-number N   the piece number in the title (default 0)\n");

int Run(const std::vector<std::string>& argv) {
    const Args args(argv, {"output", "page-size", "piece-number"}, {});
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
    if (!WriteScorePdf(song, PageSetup::For(*size), QFile::decodeName(output->c_str()), why,
                       &poem)) {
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
