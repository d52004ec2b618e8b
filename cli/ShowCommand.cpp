#include <cstdio>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/TextNotation.h"
#include "document/SongFile.h"
#include "engine/Song.h"

namespace sonvale::cli {
namespace {

constexpr const char* kUsage =
    "Usage: sonvale-cli show FILE\n"
    "\n"
    "Prints the piece in the song file FILE as numbered notation: a header with key,\n"
    "form, rhythm and tempo, then one row per section. Dots above or below a digit\n"
    "move it an octave up or down, '_' marks a short note, each '-' holds the note\n"
    "one more unit, and '|' separates the lines.\n";

int Run(const std::vector<std::string>& argv) {
    const Args args(argv, {}, {});
    if (args.Positionals().size() != 1) {
        throw UsageError{"expected exactly one song file"};
    }
    Song song;
    std::string error;
    if (!ReadSongFile(args.Positionals().front(), song, error)) {
        std::fprintf(stderr, "sonvale-cli show: %s\n", error.c_str());
        return kExitFailure;
    }
    std::fputs(RenderTextNotation(song).c_str(), stdout);
    return kExitOk;
}

}  // namespace

const Command kShowCommand{"show", "print a song file as numbered notation", kUsage, &Run};

}  // namespace sonvale::cli
