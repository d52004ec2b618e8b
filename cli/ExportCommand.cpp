#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "cli/PanelOptions.h"
#include "cli/SongInput.h"
#include "document/MidiFile.h"
#include "document/MidiLyrics.h"
#include "engine/Song.h"
#include "i18n/Format.h"

namespace sonvale::cli {
namespace {

constexpr std::string_view kUsage = i18n::Noop(
    "Usage: sonvale-cli export FILE --output OUT.mid [--index N] [--instrument-text T]\n"
    "\n"
    "Writes the piece in the song file FILE as a Standard MIDI File (format 1): a tempo\n"
    "track, the melody on channel 1 and the chords on channel 2. One tick is one time\n"
    "unit of the piece, and the file plays at the piece's tempo. A piece set to a poem\n"
    "carries its characters as lyrics: one lyric event (FF 05, UTF-8) at each melody\n"
    "note.\n"
    "\n"
    "  --output OUT.mid       the MIDI file to write ('-' for standard output); it may\n"
    "                         not be FILE itself\n"
    "  --index N              the N-th piece (from 1) of a file holding several\n"
    "  --instrument-text T    the melody's instrument as the control panel names it\n"
    "                         (钢琴, 长笛, 筝, 吉他, 小提琴, 人声啊, 小号, 雨声, 鸟鸣;\n"
    "                         default 筝); an unknown name is no error: it keeps 筝,\n"
    "                         as the window's panel keeps the instrument in force,\n"
    "                         and a note on stderr names it\n");

int Run(const std::vector<std::string>& argv) {
    const Args args(argv, {"output", "instrument-text", "index"}, {});
    if (args.Positionals().size() != 1) {
        throw UsageError{i18n::Tr("expected exactly one song file")};
    }
    const auto output = args.Value("output");
    if (!output) {
        throw UsageError{i18n::Tr("{} is required", "--output OUT.mid")};
    }
    RefuseSameFile(args.Positionals().front(), *output);
    const std::uint8_t program = InstrumentProgram(args.Value("instrument-text"));
    const auto index = IndexOption(args);
    Song song;
    SongPoem poem;
    std::string error;
    Output out;
    if (!ReadPiece(args.Positionals().front(), index, song, poem, error) ||
        !out.Open(*output, error) ||
        !out.Write(EncodeMidiFileWithLyrics(song, poem, program), error) || !out.Finish(error)) {
        std::fprintf(stderr, "sonvale-cli export: %s\n", error.c_str());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

const Command kExportCommand{
    "export", i18n::Noop("write a song file as a Standard MIDI File").data(), kUsage.data(), &Run};

}  // namespace sonvale::cli
