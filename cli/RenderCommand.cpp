#include <string>
#include <string_view>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/PanelOptions.h"
#include "cli/PieceCommand.h"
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
    const PieceCommandShape shape{.options = {"soundfont", "instrument-text"},
                                  .output = "--output OUT.wav"};
    return RunPieceCommand(argv, shape, [](const Args& args, std::string&) -> MakeOutput {
        const std::uint8_t program = InstrumentProgram(args.Value("instrument-text"));
        return [program, soundfont = args.Value("soundfont").value_or("")](
                   const PieceCopy& piece, std::vector<std::uint8_t>& wav, std::string& error) {
            return RenderWav(piece.song, program, soundfont, wav, error);
        };
    });
}

}  // namespace

const Command kRenderCommand{"render", i18n::Noop("render a song file to a WAV file").data(),
                             kUsage.data(), &Run};

}  // namespace sonvale::cli
