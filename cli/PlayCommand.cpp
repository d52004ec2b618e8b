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
#include "document/Playback.h"
#include "document/SongFile.h"
#include "engine/Song.h"
#include "performance/AlsaSeqDevice.h"
#include "performance/FluidSynthDevice.h"
#include "performance/MessageQueue.h"
#include "performance/Messages.h"
#include "performance/MidiService.h"
#include "performance/SharedSong.h"

namespace sonvale::cli {
namespace {

constexpr const char* kUsage =
    "Usage: sonvale-cli play [FILE] [--soundfont PATH | --midi-port PORT] [--loop]\n"
    "                        [--tempo-text T] [--rhythm-text T] [--form-text T]\n"
    "                        [--key-text T] [--mode-text T] [--instrument-text T]\n"
    "\n"
    "Plays the song file FILE once (with --loop, over and over), or without FILE\n"
    "composes and plays piece after piece as the window does, until Ctrl+C.\n"
    "\n"
    "  --soundfont PATH      General MIDI soundfont for the built-in synthesizer\n"
    "                        (default: $SONVALE_SOUNDFONT, then the soundfonts in\n"
    "                        /usr/share/sounds/sf2)\n"
    "  --midi-port PORT      play through an ALSA sequencer port instead, such as\n"
    "                        128:0 or a client name (see 'aconnect -o')\n"
    "  --loop                repeat the piece (without FILE: the first one composed)\n"
    "  --tempo-text T        the control panel's texts, as for 'perform': tempo,\n"
    "  --rhythm-text T       rhythm, verse form, key and mode (default 随机) and\n"
    "  --form-text T         instrument (default 筝)\n"
    "  --key-text T\n"
    "  --mode-text T\n"
    "  --instrument-text T\n"
    "\n"
    "Without a sound device it plays silently and says so once on stderr.\n";

// Posted to this thread when a file has been played through.
constexpr std::uint32_t kPlayedThrough = UM_PIECE_READY + 1;
constexpr long kSignalPollNs = 100'000'000;

int Fail(const std::string& error) {
    std::fprintf(stderr, "sonvale-cli play: %s\n", error.c_str());
    return kExitFailure;
}

// Stands in for the main window: the notice comes back to the command's thread.
class ThreadWindow final : public PieceReadyReceiver {
  public:
    explicit ThreadWindow(ThreadId thread) : thread_(thread) {}
    void PostPieceReady(const ThreadMessage& message) override {
        PostThreadMessage(thread_, message.message, message.wParam, message.lParam);
    }

  private:
    const ThreadId thread_;
};

// Ends a file's performance after its first pass.
class StopAtEnd final : public PerformerListener {
  public:
    explicit StopAtEnd(ThreadId thread) : thread_(thread) {}
    void PieceEnded(std::int32_t) override {
        PostThreadMessage(CurrentThreadId(), UM_QUIT, 0, 0);
        PostThreadMessage(thread_, kPlayedThrough, 0, 0);
    }

  private:
    const ThreadId thread_;
};

std::string_view FormName(std::int32_t form) {
    for (const ComboItem& item : kFormItems) {
        if (item.text != kRandomText && item.value == form) {
            return item.text;
        }
    }
    return "?";
}

void PrintPiece(const SharedSong& song) {
    const Song copy = song.Copy();
    std::printf("piece %d: %.*s, key offset %d, %d BPM, note unit %d\n", copy.pieceNumber,
                static_cast<int>(FormName(copy.form).size()), FormName(copy.form).data(),
                copy.keyOffset, copy.tempo, copy.noteUnit);
    std::fflush(stdout);
}

// Device 0 as the options ask. An explicitly named device that fails is an
// error; the default synthesizer failing only means silence.
std::optional<std::string> ChooseDevice(const Args& args) {
    const auto port = args.Value("midi-port");
    const auto soundfont = args.Value("soundfont");
    if (port && soundfont) {
        throw UsageError{"--soundfont and --midi-port exclude each other"};
    }
    if (port) {
        std::string problem;
        std::shared_ptr<AlsaSeqDevice> device = AlsaSeqDevice::Open(*port, problem);
        if (!device) {
            return problem;
        }
        SetMidiDeviceFactory([device](std::string&) mutable -> std::unique_ptr<MidiDevice> {
            struct Shared final : MidiDevice {
                std::shared_ptr<AlsaSeqDevice> device;
                void Send(const MidiEvent& event) override { device->Send(event); }
            };
            auto shared = std::make_unique<Shared>();
            shared->device = device;
            return shared;
        });
        return std::nullopt;
    }
    if (soundfont && !IsSoundfont(*soundfont)) {
        return "'" + *soundfont + "' is not a readable soundfont (.sf2) file";
    }
    SetMidiDeviceFactory(FluidSynthDevice::Factory(soundfont.value_or("")));
    return std::nullopt;
}

int Run(const std::vector<std::string>& argv) {
    const Args args(argv,
                    {"soundfont", "midi-port", "tempo-text", "rhythm-text", "form-text", "key-text",
                     "mode-text", "instrument-text"},
                    {"loop"});
    if (args.Positionals().size() > 1) {
        throw UsageError{"unexpected argument '" + args.Positionals()[1] + "'"};
    }
    const std::optional<std::string> file =
        args.Positionals().empty() ? std::nullopt : std::optional(args.Positionals().front());
    const bool loop = args.Has("loop");
    const PanelTexts texts = ReadPanelTexts(args);

    SharedSong& song = ProcessSong();
    if (file) {
        std::string error;
        const bool read = song.Write([&](Song& s) {
            if (!ReadSongFile(*file, s, error)) {
                return false;
            }
            // From the first note, not from wherever the cursor was.
            s.cursorSection = 0;
            s.cursorLine = 0;
            s.cursorNote = s.sectionCount > 0 ? s.noteCount[0][0] - 1 : 0;
            return true;
        });
        if (!read) {
            return Fail(error);
        }
    }
    if (const auto problem = ChooseDevice(args)) {
        return Fail(*problem);
    }

    // Every thread started from here on inherits the blocked signals, so
    // Ctrl+C reaches only the wait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const ThreadId self = CurrentThreadId();
    ThreadMessage none;
    PeekMessage(none, UM_FIRST_USER, UM_FIRST_USER, PeekMode::kKeep);  // makes our queue
    ThreadWindow window(self);
    StopAtEnd stopAtEnd(self);
    {
        PerformerContext context;
        context.song = &song;
        context.listener = file && !loop ? &stopAtEnd : nullptr;
        Playback playback(context);
        playback.OnCompose(texts, &window);
        if (loop && file) {
            playback.OnLoopToggle(true);
        }
        std::printf("playing %s; Ctrl+C stops\n", file ? file->c_str() : "new pieces");
        std::fflush(stdout);
        bool looping = loop && file;
        for (bool done = false; !done;) {
            const timespec poll{0, kSignalPollNs};
            if (sigtimedwait(&stopSignals, nullptr, &poll) > 0) {
                break;
            }
            ThreadMessage message;
            while (!done && PeekMessage(message, 0, 0, PeekMode::kRemove)) {
                if (message.message == kPlayedThrough) {
                    done = true;
                } else if (message.message == UM_PIECE_READY) {
                    PrintPiece(song);
                    if (loop && !looping) {
                        playback.OnLoopToggle(true);
                        looping = true;
                    }
                }
            }
        }
    }
    SetMidiDeviceFactory(nullptr);
    return kExitOk;
}

}  // namespace

const Command kPlayCommand{"play", "play a song file, or new pieces, on the synthesizer", kUsage,
                           &Run};

}  // namespace sonvale::cli
