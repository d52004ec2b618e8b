/*
 * Exports one piece of a song file as a MIDI file with lyrics. Run describes the command's options
 * in a shape and hands RunPieceCommand a function that works in two stages: the first turns the
 * parsed options into an instrument program, the second encodes a piece with it.
 */
#include <string>
#include <string_view>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/PanelOptions.h"
#include "cli/PieceCommand.h"
#include "document/MidiLyrics.h"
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
    const PieceCommandShape shape{.options = {"instrument-text"}, .output = "--output OUT.mid"};
    return RunPieceCommand(argv, shape, [](const Args& args, std::string&) -> MakeOutput {
        // The instrument is looked up in the first stage, so the encoder it returns needs nothing
        // more from the options.
        const std::uint8_t program = InstrumentProgram(args.Value("instrument-text"));
        // The program is captured by value because the returned function outlives this local
        // variable. The error text stays unnamed and the result is true, as this step has no
        // failure of its own to report.
        return [program](const PieceCopy& piece, std::vector<std::uint8_t>& bytes, std::string&) {
            bytes = EncodeMidiFileWithLyrics(piece.song, piece.poem, program);
            return true;
        };
    });
}

}  // namespace

const Command kExportCommand{
    "export", i18n::Noop("write a song file as a Standard MIDI File").data(), kUsage.data(), &Run};

}  // namespace sonvale::cli
