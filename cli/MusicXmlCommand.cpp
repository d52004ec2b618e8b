#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "document/SongFile.h"
#include "engine/Song.h"
#include "i18n/Format.h"
#include "notation/MusicXml.h"
#include "score/Score.h"

namespace sonvale::cli {
namespace {

constexpr std::string_view kUsage = i18n::Noop(
    "Usage: sonvale-cli musicxml FILE --output OUT.musicxml [--piece-number N]\n"
    "\n"
    "Writes the piece in the song file FILE as a MusicXML 4.0 partwise score for\n"
    "notation programs: the melody as one part in the piece's key, one measure per\n"
    "verse line, a short note as a sixteenth, a metronome mark of the speed the piece\n"
    "plays at, and the accompaniment's chords as chord symbols. A piece set to a poem\n"
    "has its characters as the lyrics, one under each note.\n"
    "\n"
    "Options:\n"
    "  --output OUT       the file to write ('-' for standard output; required)\n"
    "  --piece-number N   the piece number in the title (default 0)\n");

int Run(const std::vector<std::string>& argv) {
    const Args args(argv, {"output", "piece-number"}, {});
    if (args.Positionals().size() != 1) {
        throw UsageError{i18n::Tr("expected exactly one song file")};
    }
    const auto output = args.Value("output");
    if (!output || output->empty()) {
        throw UsageError{i18n::Tr("{} is required", "--output")};
    }
    const std::int32_t pieceNumber = args.Int32("piece-number", 0);

    Song song;
    SongPoem poem;
    std::string error;
    if (!ReadSongFile(args.Positionals().front(), song, poem, error)) {
        std::fprintf(stderr, "sonvale-cli musicxml: %s\n", error.c_str());
        return kExitFailure;
    }
    song.pieceNumber = pieceNumber;
    const std::string xml = WriteMusicXml(MakeScore(song, &poem));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(xml.data());
    Output out;
    if (!out.Open(*output, error) || !out.Write({bytes, xml.size()}, error) || !out.Finish(error)) {
        std::fprintf(stderr, "sonvale-cli musicxml: %s\n", error.c_str());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

const Command kMusicXmlCommand{
    "musicxml", i18n::Noop("write a song file as a MusicXML score").data(), kUsage.data(), &Run};
}  // namespace sonvale::cli
