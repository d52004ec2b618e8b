#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "cli/PanelOptions.h"
#include "cli/SongInput.h"
#include "engine/Song.h"
#include "i18n/Format.h"
#include "session/AudioExport.h"

namespace sonvale::cli {
namespace {

constexpr std::string_view kUsage = i18n::Noop(
    "Usage: sonvale-cli render FILE --output OUT.wav [--index N] [--soundfont PATH]\n"
    "                          [--instrument-text T]\n"
    "\n"
    "Renders the piece in the song file FILE through the built-in General MIDI\n"
    "synthesizer into a 44.1 kHz 16-bit stereo WAV file, as fast as the synthesizer\n"
    "allows, with the release tail of the last notes.\n"
    "\n"
    "  --output OUT.wav       the WAV file to write ('-' for standard output); it may\n"
    "                         not be FILE itself\n"
    "  --index N              the N-th piece (from 1) of a file holding several\n"
    "  --soundfont PATH       a General MIDI .sf2 soundfont (default: SONVALE_SOUNDFONT,\n"
    "                         then the soundfonts under /usr/share/sounds/sf2); a\n"
    "                         soundfont named here or in SONVALE_SOUNDFONT must exist\n"
    "                         and be readable, or nothing is rendered\n"
    "  --instrument-text T    the melody's instrument as the control panel names it\n"
    "                         (default 筝); an unknown name is no error: it keeps 筝,\n"
    "                         as the window's panel keeps the instrument in force,\n"
    "                         and a note on stderr names it\n");

int Run(const std::vector<std::string>& argv) {
    const Args args(argv, {"output", "soundfont", "instrument-text", "index"}, {});
    if (args.Positionals().size() != 1) {
        throw UsageError{i18n::Tr("expected exactly one song file")};
    }
    const auto output = args.Value("output");
    if (!output) {
        throw UsageError{i18n::Tr("{} is required", "--output OUT.wav")};
    }
    RefuseSameFile(args.Positionals().front(), *output);
    const std::uint8_t program = InstrumentProgram(args.Value("instrument-text"));
    const auto index = IndexOption(args);
    Song song;
    std::vector<std::uint8_t> wav;
    std::string error;
    Output out;
    if (!ReadPiece(args.Positionals().front(), index, song, error) ||
        !RenderWav(song, program, args.Value("soundfont").value_or(""), wav, error) ||
        !out.Open(*output, error) || !out.Write(wav, error) || !out.Finish(error)) {
        std::fprintf(stderr, "sonvale-cli render: %s\n", error.c_str());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

const Command kRenderCommand{"render", i18n::Noop("render a song file to a WAV file").data(),
                             kUsage.data(), &Run};

}  // namespace sonvale::cli
