/*
 * Plays music until a signal comes or, for a file without --loop, until its one pass ends. Run
 * refuses options that contradict each other, loads the poem or the file, picks the device, blocks
 * the stop signals and only then starts a Session on the shared song. The session announces new
 * pieces through PieceReadyQueue; the polling loop in Run takes the notices, prints the piece and
 * may switch looping on. Leaving that loop destroys the session before the exit code is returned.
 */
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/PanelOptions.h"
#include "cli/PoemInput.h"
#include "cli/SongInput.h"
#include "document/PanelItems.h"
#include "document/Settings.h"
#include "document/SharedSong.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "i18n/Format.h"
#include "i18n/Terminal.h"
#include "performance/BlockingQueue.h"
#include "performance/DeviceChoice.h"
#include "performance/StopAfterEnds.h"
#include "score/Names.h"
#include "session/Session.h"

namespace sonvale::cli {
namespace {

constexpr std::string_view kUsage = i18n::Noop(
    "Usage: sonvale-cli play [FILE [--index N]] [--soundfont PATH | --midi-port PORT] [--loop]\n"
    "                        [--tempo-text T] [--rhythm-text T] [--form-text T]\n"
    "                        [--key-text T] [--mode-text T] [--instrument-text T]\n"
    "                        [--style classic|singing | --style-text T] [--verbose]\n"
    "       sonvale-cli play --poem FILE|- [--tone INDEX=平|仄]... [--author NAME]\n"
    "                        [the options above but FILE and --form-text]\n"
    "\n"
    "Plays the song file FILE once (with --loop, over and over), or without FILE\n"
    "composes and plays piece after piece as the window does, until Ctrl+C.\n"
    "With --poem, each new piece is another melody for the poem.\n"
    "\n"
    "  --poem FILE           set the poem in FILE (UTF-8; '-' for standard input)\n"
    "                        to music, as 'compose --poem' does\n"
    "  --tone INDEX=平|仄    set the class of the INDEX-th character (from 0)\n"
    "  --author NAME         the poet\n"
    "  --index N             the N-th piece (from 1) of a file holding several\n"
    "  --soundfont PATH      General MIDI soundfont for the built-in synthesizer\n"
    "                        (default: $SONVALE_SOUNDFONT, then the soundfonts in\n"
    "                        /usr/share/sounds/sf2); a soundfont named here or in\n"
    "                        $SONVALE_SOUNDFONT that cannot be read is an error\n"
    "  --midi-port PORT      play through an ALSA sequencer port instead, such as\n"
    "                        128:0 or a client name (see 'aconnect -o')\n"
    "  --loop                repeat the piece (without FILE: the first one composed)\n"
    "  --tempo-text T        the control panel's texts, as for 'perform': tempo,\n"
    "  --rhythm-text T       rhythm, verse form, key and mode (default 随机) and\n"
    "  --form-text T         instrument (default 筝)\n"
    "  --key-text T\n"
    "  --mode-text T\n"
    "  --instrument-text T\n"
    "  --style S             classic (古法, the default) or singing (歌唱) for the pieces\n"
    "                        composed; with --poem, the poem's style (default singing,\n"
    "                        at ♩ = 63 unless a tempo is given); a FILE keeps its own\n"
    "  --style-text T        the text of the 曲风 combo (古法 or 歌唱), as typed there\n"
    "  --verbose             say on stderr which scheduling the performer got\n"
    "\n"
    "Without a sound device it plays silently and says so once on stderr.\n"
    "Ctrl+C or SIGTERM switches every note off and exits with 130 or 143.\n"
    "Panel texts are read as the window's control panel reads typed text: an\n"
    "unknown one is no error; the value in force stays (and a random choice\n"
    "stops), and a note on stderr names it.\n");

// 100 ms, the longest one wait lasts before the loop looks at the notices and the end of the pass
// again; a signal ends the wait at once. The value goes into the nanoseconds field of a timespec,
// so it has to stay below 1,000,000,000.
constexpr long kSignalPollNs = 100'000'000;

// Stands in for the main window: the notice comes back to the command's thread.
class PieceReadyQueue final : public PieceReadyListener {
  public:
    // The posted value carries nothing and the stamp is dropped: a notice only says that there is
    // something to print, and PrintPiece fetches the piece itself.
    void PieceReady(const Stamp&) override { notices_.Post(true); }
    // Returns false on an empty queue instead of waiting, so the loop in Run can drain the notices
    // and go back to watching for signals.
    bool TakeNotice() { return notices_.TryPop().has_value(); }

  private:
    BlockingQueue<bool> notices_;
};

void PrintPiece(const SharedSong& song) {
    // Formatting and printing work on a copy taken in one call, so the shared song is not in use
    // while the line goes out, and its values belong together.
    const PieceCopy piece = song.CopyPiece();
    const Song& copy = piece.song;
    const std::string_view form = FormName(copy.form, piece.poem.ancient);
    // An empty form name is shown as "?", so the line keeps its shape.
    i18n::PrintLine(stdout, i18n::Tr("piece {}: {}, key offset {}, {} BPM, note unit {}",
                                     copy.pieceNumber, form.empty() ? std::string_view("?") : form,
                                     copy.keyOffset, copy.tempo, copy.noteUnit));
    // Standard output is usually block-buffered when it is a pipe or a file; without the flush the
    // line could show up long after the piece has begun.
    std::fflush(stdout);
}

// Device 0 as the options ask. An explicitly named device that fails is an
// error; the default synthesizer failing only means silence.
ChosenDevice ChooseDeviceFor(const Args& args) {
    const auto port = args.Value("midi-port");
    const auto soundfont = args.Value("soundfont");
    if (port && soundfont) {
        throw UsageError{i18n::Tr("--soundfont and --midi-port exclude each other")};
    }
    return ChooseDevice(DeviceRequest{soundfont.value_or(""), port.value_or("")});
}

int Run(const std::vector<std::string>& argv) {
    const Args args(
        argv,
        {"index", "soundfont", "midi-port", "tempo-text", "rhythm-text", "form-text", "key-text",
         "mode-text", "instrument-text", "style", "style-text", "poem", "tone", "author"},
        {"loop", "verbose"});
    if (args.Positionals().size() > 1) {
        throw UsageError{i18n::Tr("unexpected argument '{}'", args.Positionals()[1])};
    }
    const std::optional<std::string> file =
        args.Positionals().empty() ? std::nullopt : std::optional(args.Positionals().front());
    const bool loop = args.Has("loop");
    const std::optional<std::int64_t> index = IndexOption(args);
    // This check and the option checks that follow come before any reading, so a contradictory
    // command line fails before '--poem -' takes anything from standard input.
    if (index && !file) {
        throw UsageError{i18n::Tr("--index needs a FILE")};
    }
    const auto poemPath = args.Value("poem");
    if (!poemPath && (args.Value("tone") || args.Value("author"))) {
        throw UsageError{i18n::Tr("--tone and --author go with --poem")};
    }
    if (poemPath && file) {
        throw UsageError{i18n::Tr("--poem and a FILE exclude each other")};
    }
    if (poemPath && args.Value("form-text")) {
        throw UsageError{i18n::Tr("--poem sets the form; --form-text does not go with it")};
    }
    if (file && (args.Value("style") || args.Value("style-text"))) {
        throw UsageError{
            i18n::Tr("a FILE plays in the style it was saved in; --style and "
                     "--style-text do not go with it")};
    }
    const PanelChoices choices = ReadPanelOptions(args);
    const SongStyle poemStyle = StyleOption(args).value_or(SongStyle::kSinging);
    SongPoem poem;
    // `error` lives only as long as this statement. The && keeps ReadSongPoem from running without
    // --poem, and `poem` then stays as constructed.
    if (std::string error;
        poemPath && !ReadSongPoem(*poemPath, args.Values("tone"), args.Value("author").value_or(""),
                                  poem, error)) {
        throw Failure{error};
    }

    SharedSong song;
    if (file) {
        std::string error;
        // The lambda reports a failed read by its result and leaves the reason in `error`; the
        // exception is thrown only after Write has returned.
        const bool read = song.Write([&](Song& s) {
            if (!ReadPiece(*file, index, s, error)) {
                return false;
            }
            // From the first note, not from wherever the cursor was.
            s.cursorSection = 0;
            s.cursorLine = 0;
            // The cursor takes the highest note index of the first line of the first section: a
            // line of 7 notes gives 6. A song without sections has no such line and gets 0.
            s.cursorNote = s.sectionCount > 0 ? s.noteCount[0][0] - 1 : 0;
            return true;
        });
        if (!read) {
            throw Failure{error};
        }
    }
    const ChosenDevice device = ChooseDeviceFor(args);
    // A refusal is thrown before the session exists, so nothing has started to play. For
    // kPortFailed `problem` is already the whole message; for kNotASoundfont it is only the name
    // put into one.
    switch (device.refusal) {
        case ChosenDevice::Refusal::kNone:
            break;
        case ChosenDevice::Refusal::kNotASoundfont:
            throw Failure{i18n::Tr("'{}' is not a readable soundfont (.sf2) file", device.problem)};
        case ChosenDevice::Refusal::kPortFailed:
            throw Failure{device.problem};
    }

    // Every thread started from here on inherits the blocked signals, so
    // Ctrl+C reaches only the wait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // sigtimedwait below needs the signals blocked as well: an unblocked SIGINT would take its
    // default action and end the process before the session could be closed.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // The settings, the listener and stopAtEnd are declared outside the session's block because
    // the session works with them until it is destroyed.
    Settings settings;
    PieceReadyQueue pieceReady;
    StopAfterEnds stopAtEnd(1);  // a file without --loop: one pass
    // Only this case has an end of its own. A looped file and composed pieces go on until a
    // signal, so the session is given no end listener for them.
    const bool onePass = file && !loop;
    RealtimePolicy realtime;
    if (args.Has("verbose")) {
        realtime.report = [](const RealtimeResult& result) {
            i18n::PrintLine(stderr, "sonvale: " + DescribeRealtime(result));
        };
    }
    // Kept outside the block, since the exit code is worked out after the session is gone.
    int stoppedBy = 0;
    {
        // Its end stops the performer, which switches every sounding note off.
        Session session(song, settings,
                        SessionSetup{.device = device.factory,
                                     .pieceReady = &pieceReady,
                                     .pieceEnded = onePass ? &stopAtEnd : nullptr,
                                     .realtime = realtime});
        // A poem's first melody is composed at once; the performer composes the rest.
        const bool poemSet = poemPath.has_value();
        // The condition does the work: SetPoem runs only when there is a poem, and a false result
        // becomes a Failure that destroys the session on its way out.
        if (poemSet && !session.SetPoem(poem, choices, poemStyle)) {
            throw Failure{i18n::Tr("the poem does not fit into a piece")};
        }
        // Without a poem this call sets the session going, for a FILE as well as for new pieces.
        if (!poemSet) {
            session.OnCompose(choices);
        }
        // A loaded file or a poem's first melody is already there to repeat. With --loop alone,
        // the piece to repeat has yet to be composed, so the switch waits for the first notice in
        // the loop below.
        if (loop && (file || poemSet)) {
            session.OnLoopToggle(true);
        }
        if (poemSet) {
            PrintPiece(song);
        }
        i18n::PrintLine(stdout, file      ? i18n::Tr("playing {}; Ctrl+C stops", *file)
                                : poemSet ? i18n::Tr("playing melodies for the poem; Ctrl+C stops")
                                          : i18n::Tr("playing new pieces; Ctrl+C stops"));
        std::fflush(stdout);
        // Records whether looping is already on, so that the toggle is sent once at most.
        bool looping = loop && (file || poemSet);
        for (;;) {
            const timespec poll{0, kSignalPollNs};
            // The result is the signal's number, or -1 when the time runs out, hence the test for
            // a positive value. The number also makes the exit code: SIGINT is 2 and gives 130,
            // SIGTERM is 15 and gives 143.
            if (const int signal = sigtimedwait(&stopSignals, nullptr, &poll); signal > 0) {
                stoppedBy = signal;
                break;
            }
            // Tested after the signal, so if both fall into the same round the exit code tells of
            // the signal.
            if (onePass && stopAtEnd.Done()) {
                break;
            }
            // Takes all the notices that gathered during the wait. Each line shows the song as it
            // is now, not as it was when the notice was posted.
            while (pieceReady.TakeNotice()) {
                PrintPiece(song);
                // Reached with --loop alone: the first notice means that a composed piece is in
                // place, and it becomes the one repeated.
                if (loop && !looping) {
                    session.OnLoopToggle(true);
                    looping = true;
                }
            }
        }
    }
    // As shells expect of a program a signal stopped.
    return stoppedBy > 0 ? 128 + stoppedBy : kExitOk;
}

}  // namespace

// Run is local to this file; this record, with its name and help text, is how it is reached from
// outside.
const Command kPlayCommand{"play",
                           i18n::Noop("play a song file, or new pieces, on the synthesizer").data(),
                           kUsage.data(), &Run};

}  // namespace sonvale::cli
