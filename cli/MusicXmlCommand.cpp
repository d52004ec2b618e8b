/*
 * Writes one piece of a song file as a MusicXML score. Run gives RunPieceCommand the shape of the
 * command line and a two-stage function: the first stage makes the score's instrument from the
 * options, and the second writes a piece with that instrument and turns the text into bytes.
 */
#include <string>
#include <string_view>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/PanelOptions.h"
#include "cli/PieceCommand.h"
#include "i18n/Format.h"
#include "notation/MusicXml.h"
#include "score/Score.h"

namespace sonvale::cli {
namespace {

constexpr std::string_view kUsage = i18n::Noop(
    "Usage: sonvale-cli musicxml FILE --output OUT.musicxml [--piece-number N] [--index N]\n"
    "                            [--instrument-text T]\n"
    "\n"
    "Writes the piece in the song file FILE as a MusicXML 4.0 partwise score for\n"
    "notation programs: the poem's title (else the piece's), its poet and 吟律坊 as\n"
    "composer; the melody as one part named after its instrument, with its General\n"
    "MIDI program on channel 1, in the piece's key; a metronome mark of the speed the\n"
    "piece plays at, the ♩=N of the printed score; the accompaniment's chords as chord\n"
    "symbols. A 歌唱 piece is written in its metre, with its pickup, notes tied over\n"
    "bar lines and each melisma under a slur; a 古法 piece has a measure per verse\n"
    "line, a short note as a sixteenth, and each measure's time signature shown where\n"
    "it changes. A piece set to a poem has its characters as the lyrics, one on the\n"
    "first note of each syllable.\n"
    "\n"
    "Options:\n"
    "  --output OUT           the file to write ('-' for standard output; required); it\n"
    "                         may not be FILE itself\n"
    "  --piece-number N       the piece number in the title (default 0)\n"
    "  --index N              the N-th piece (from 1) of a file holding several\n"
    "  --instrument-text T    the melody's instrument as the control panel names it\n"
    "                         (default 筝); an unknown name keeps 筝, and a note on\n"
    "                         stderr names it\n");

int Run(const std::vector<std::string>& argv) {
    // Besides the instrument this command turns on the shape's pieceNumber, for the number that
    // the title shows.
    const PieceCommandShape shape{
        .options = {"instrument-text"}, .output = "--output", .pieceNumber = true};
    return RunPieceCommand(argv, shape, [](const Args& args, std::string&) -> MakeOutput {
        // Both the text and the program are needed here: the part is named after the instrument
        // and also carries its MIDI program.
        const PanelInstrument chosen = InstrumentOption(args.Value("instrument-text"));
        // The last value is the MIDI channel, the channel 1 that the usage text promises.
        const MusicXmlInstrument instrument{chosen.text, chosen.program, 1};
        return
            [instrument](const PieceCopy& piece, std::vector<std::uint8_t>& bytes, std::string&) {
                bytes = Bytes(WriteMusicXml(piece.song, piece.poem, instrument));
                return true;
            };
    });
}

}  // namespace

// The name here is the word typed after sonvale-cli, while the list in CommandList.h uses the
// identifier; both must be kept in step with the usage text.
const Command kMusicXmlCommand{
    "musicxml", i18n::Noop("write a song file as a MusicXML score").data(), kUsage.data(), &Run};
}  // namespace sonvale::cli
