#include <cstdio>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "cli/PanelOptions.h"
#include "document/MidiFile.h"
#include "document/SongFile.h"
#include "engine/Song.h"

namespace sonvale::cli {
namespace {

constexpr const char* kUsage =
    "Usage: sonvale-cli export FILE --output OUT.mid [--instrument-text T]\n"
    "\n"
    "Writes the piece in the song file FILE as a Standard MIDI File (format 1): a tempo\n"
    "track, the melody on channel 1 and the chords on channel 2. One tick is one time\n"
    "unit of the piece, and the file plays at the piece's tempo.\n"
    "\n"
    "  --output OUT.mid       the MIDI file to write ('-' for standard output)\n"
    "  --instrument-text T    the melody's instrument as the control panel names it\n"
    "                         (钢琴, 长笛, 筝, 吉他, 小提琴, 人声啊, 小号, 雨声, 鸟鸣;\n"
    "                         default 筝)\n";

int Run(const std::vector<std::string>& argv) {
    const Args args(argv, {"output", "instrument-text"}, {});
    if (args.Positionals().size() != 1) {
        throw UsageError{"expected exactly one song file"};
    }
    const auto output = args.Value("output");
    if (!output) {
        throw UsageError{"--output OUT.mid is required"};
    }
    const std::uint8_t program = InstrumentProgram(args.Value("instrument-text"));
    Song song;
    std::string error;
    Output out;
    if (!ReadSongFile(args.Positionals().front(), song, error) || !out.Open(*output, error) ||
        !out.Write(EncodeMidiFile(song, program), error) || !out.Finish(error)) {
        std::fprintf(stderr, "sonvale-cli export: %s\n", error.c_str());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

const Command kExportCommand{"export", "write a song file as a Standard MIDI File", kUsage, &Run};

}  // namespace sonvale::cli
