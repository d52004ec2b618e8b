#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "cli/SongInput.h"
#include "cli/TextNotation.h"
#include "document/SongFile.h"
#include "engine/Song.h"
#include "i18n/Format.h"
#include "score/Score.h"

namespace sonvale::cli {
namespace {

constexpr std::string_view kUsage = i18n::Noop(
    "Usage: sonvale-cli show FILE [--index N]\n"
    "\n"
    "Prints the piece in the song file FILE as numbered notation: a header with key,\n"
    "form, rhythm and tempo, then one row per section. Dots above or below a digit\n"
    "move it an octave up or down, '_' marks a short note, each '-' holds the note\n"
    "one more unit, and '|' separates the lines. A file holding several pieces, as\n"
    "'compose --count' writes them, is printed piece after piece, a blank line apart.\n"
    "A piece set to a poem shows the poem's title and author above the header, and\n"
    "under each row its characters below their notes and a row of tone marks: ○ 平,\n"
    "● 仄, ◐ a character of two classes settled by the form or by usage; ^ follows a\n"
    "character that breaks a rule, * a rhyme.\n"
    "\n"
    "  --index N          only the N-th piece (from 1)\n");

int Fail(const std::string& error) {
    std::fprintf(stderr, "sonvale-cli show: %s\n", error.c_str());
    return kExitFailure;
}

int Run(const std::vector<std::string>& argv) {
    const Args args(argv, {"index"}, {});
    if (args.Positionals().size() != 1) {
        throw UsageError{i18n::Tr("expected exactly one song file")};
    }
    const std::string& path = args.Positionals().front();
    const auto index = IndexOption(args);
    Song song;
    SongPoem poem;
    std::string error;
    if (index) {
        if (!ReadPiece(path, index, song, poem, error) ||
            !WriteStdout(RenderTextNotation(MakeScore(song, &poem)), error) ||
            !FlushStdout(error)) {
            return Fail(error);
        }
        return kExitOk;
    }
    SongStreamReader in;
    if (!in.Open(path, error)) {
        return Fail(error);
    }
    while (in.Next(song, poem, error)) {
        if ((in.PiecesRead() > 1 && !WriteStdout("\n", error)) ||
            !WriteStdout(RenderTextNotation(MakeScore(song, &poem)), error)) {
            return Fail(error);
        }
    }
    if (!error.empty()) {
        // Show what came before the damage, then say where it is.
        std::string flushError;
        FlushStdout(flushError);
        return Fail(error);
    }
    return FlushStdout(error) ? kExitOk : Fail(error);
}

}  // namespace

const Command kShowCommand{"show", i18n::Noop("print a song file as numbered notation").data(),
                           kUsage.data(), &Run};

}  // namespace sonvale::cli
