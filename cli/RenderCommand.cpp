/*
 * Renders one piece of a song file to WAV as a stream. Run turns the options into an instrument
 * program and a soundfont path, and the function it returns gives RenderWav an OutputSink that
 * passes the bytes on to the command's Output. The sink opens that output at its first Write, so a
 * render that fails earlier leaves it unopened.
 */
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Output.h"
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

// The output, opened at the first bytes: a soundfont that cannot be used
// leaves it alone.
class OutputSink final : public WavSink {
  public:
    OutputSink(const std::string& path, Output& out) : path_(path), out_(out) {}

    bool Write(std::span<const std::uint8_t> bytes, std::string& error) override {
        // opened_ turns true only when Open succeeds, so after a failed Open no bytes go to an
        // output that is not open.
        if (!opened_) {
            opened_ = out_.Open(path_, error);
            if (!opened_) {
                return false;
            }
        }
        return out_.Write(bytes, error);
    }
    // May be asked before the first Write, when out_ has nothing open to answer for; the answer is
    // then predicted from the path. Once open, the Output itself decides.
    bool CanRewrite() const override {
        if (opened_) {
            return out_.CanRewrite();
        }
        // A regular file is written to a temporary, which can go back; standard
        // output, a device or a FIFO cannot.
        struct stat info {};
        // A path that stat cannot find counts as rewritable, since a new regular file would be
        // created there. A missing or existing out.wav gives true, while /dev/null and '-' give
        // false.
        return path_ != "-" && (::stat(path_.c_str(), &info) != 0 || S_ISREG(info.st_mode));
    }
    bool Rewrite(std::uint64_t offset, std::span<const std::uint8_t> bytes,
                 std::string& error) override {
        // Nothing is opened here: a rewrite goes back over bytes already put out, so it must
        // follow a Write.
        return out_.Rewrite(offset, bytes, error);
    }

  private:
    std::string path_;
    // Borrowed, so the Output must outlive the sink.
    Output& out_;
    bool opened_ = false;
};

int Run(const std::vector<std::string>& argv) {
    const PieceCommandShape shape{.options = {"soundfont", "instrument-text"},
                                  .output = "--output OUT.wav"};
    return RunPieceStreamCommand(argv, shape, [](const Args& args, std::string&) -> StreamOutput {
        const std::uint8_t program = InstrumentProgram(args.Value("instrument-text"));
        // The program and soundfont are captured by value because this function runs after the
        // outer one has returned and its locals are gone. An absent --soundfont travels as an
        // empty path.
        return [program, soundfont = args.Value("soundfont").value_or("")](
                   const PieceCopy& piece, const std::string& output, Output& out,
                   std::string& error) {
            // Written as it is rendered: an hour of sound is never held whole.
            OutputSink sink(output, out);
            return RenderWav(piece.song, program, soundfont, sink, error);
        };
    });
}

}  // namespace

const Command kRenderCommand{"render", i18n::Noop("render a song file to a WAV file").data(),
                             kUsage.data(), &Run};

}  // namespace sonvale::cli
