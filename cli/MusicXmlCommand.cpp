#include <string>
#include <string_view>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/PieceCommand.h"
#include "i18n/Format.h"
#include "notation/MusicXml.h"
#include "score/Score.h"

namespace sonvale::cli {
namespace {

constexpr std::string_view kUsage = i18n::Noop(
    "Usage: sonvale-cli musicxml FILE --output OUT.musicxml [--piece-number N] [--index N]\n"
    "\n"
    "Writes the piece in the song file FILE as a MusicXML 4.0 partwise score for\n"
    "notation programs: the melody as one part in the piece's key, one measure per\n"
    "verse line, a short note as a sixteenth, a metronome mark of the speed the piece\n"
    "plays at, and the accompaniment's chords as chord symbols. A piece set to a poem\n"
    "has its characters as the lyrics, one under each note.\n"
    "\n"
    "Options:\n"
    "  --output OUT       the file to write ('-' for standard output; required); it\n"
    "                     may not be FILE itself\n"
    "  --piece-number N   the piece number in the title (default 0)\n"
    "  --index N          the N-th piece (from 1) of a file holding several\n");

int Run(const std::vector<std::string>& argv) {
    const PieceCommandShape shape{.output = "--output", .pieceNumber = true};
    return RunPieceCommand(argv, shape, [](const Args&, std::string&) -> MakeOutput {
        return [](const PieceCopy& piece, std::vector<std::uint8_t>& bytes, std::string&) {
            bytes = Bytes(WriteMusicXml(piece.song, piece.poem));
            return true;
        };
    });
}

}  // namespace

const Command kMusicXmlCommand{
    "musicxml", i18n::Noop("write a song file as a MusicXML score").data(), kUsage.data(), &Run};
}  // namespace sonvale::cli
