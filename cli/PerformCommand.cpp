#include <pthread.h>

#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "cli/PanelOptions.h"
#include "document/Settings.h"
#include "document/SharedSong.h"
#include "engine/SeedSource.h"
#include "i18n/Format.h"
#include "i18n/Terminal.h"
#include "performance/Clock.h"
#include "performance/MidiDevice.h"
#include "performance/SerialLog.h"
#include "performance/StopAfterEnds.h"
#include "performance/Timebase.h"
#include "session/Session.h"

namespace sonvale::cli {
namespace {

constexpr std::string_view kUsage = i18n::Noop(
    "Usage: sonvale-cli perform --virtual-time --pieces K [--clock SECONDS]\n"
    "                           [--tempo-text T] [--rhythm-text T] [--form-text T]\n"
    "                           [--key-text T] [--mode-text T] [--instrument-text T]\n"
    "                           [--style classic|singing | --style-text T] [--log FILE]\n"
    "                           [--verbose]\n"
    "\n"
    "Runs the performer as the window's first press of 作曲/继续 would, with a\n"
    "recorder in place of the synthesizer, and logs every message until the K-th\n"
    "composed piece has been played to its end.\n"
    "\n"
    "  --virtual-time        time moves only by the performer's sleeps, at once\n"
    "                        (without it the performance takes real time)\n"
    "  --pieces K            composed pieces to play (0 stops after the empty piece\n"
    "                        that precedes the first)\n"
    "  --clock SECONDS       calendar clock used for seeding (default: the real clock)\n"
    "  --tempo-text T        text of the tempo combo (default 随机), and likewise\n"
    "  --rhythm-text T       the rhythm (随机), verse form (随机), key (随机),\n"
    "  --form-text T         mode (随机) and instrument (筝) combos; any text may\n"
    "  --key-text T          be given, as if typed\n"
    "  --mode-text T\n"
    "  --instrument-text T\n"
    "  --style S             classic (古法, the default) or singing (歌唱): the style of\n"
    "                        the pieces composed, as the 曲风 combo sets it\n"
    "  --style-text T        the text of the 曲风 combo (古法 or 歌唱), as typed there\n"
    "  --log FILE            where the log goes (default: standard output)\n"
    "  --verbose             say on stderr which scheduling the performer got\n"
    "                        (real time is asked for only without --virtual-time)\n"
    "\n"
    "Log lines, in order: '<ms> <hex>' for a MIDI message (its packed value as 8\n"
    "hexadecimal digits, <ms> the time of its post) and '<ms> PIECE_READY' for the\n"
    "notice of a new piece. The log is written to FILE as it grows; a run stopped\n"
    "by Ctrl+C or SIGTERM ends it with '<ms> INTERRUPTED' and exits with 130 or\n"
    "143, and a log that cannot be written stops the run at once, with status 1.\n"
    "\n"
    "Panel texts are read as the window's control panel reads typed text: an\n"
    "unknown one is no error; the value in force stays (and a random choice\n"
    "stops), and a note on stderr names it.\n");

// How often the wait for the end looks at the log and for a signal.
constexpr long kPollNs = 10'000'000;

// Stands in for the main window: logs each notice of a new piece.
class PieceReadyLog final : public PieceReadyListener {
  public:
    explicit PieceReadyLog(SerialLog& log) : log_(log) {}
    void PieceReady(const Stamp& stamp) override {
        log_.Add(stamp.serial, std::to_string(stamp.ms) + " PIECE_READY");
    }

  private:
    SerialLog& log_;
};

std::string Hex(std::uint32_t packed) {
    char text[9];
    std::snprintf(text, sizeof text, "%08" PRIx32, packed);
    return text;
}

// Stands in for the synthesizer: logs each message it is handed.
class LogDevice final : public MidiDevice {
  public:
    explicit LogDevice(SerialLog& log) : log_(log) {}
    void Send(const MidiEvent& event) override {
        log_.Add(event.serial, std::to_string(event.postedMs) + " " + Hex(event.packed));
    }

  private:
    SerialLog& log_;
};

// Virtual time in which the performer waits at each sleep until the log has
// every message posted so far: without it the performer races ahead and the
// queue of messages not yet logged grows with the length of the run.
class PacedVirtualClock final : public Clock {
  public:
    explicit PacedVirtualClock(SerialLog& log) : log_(log) {}
    void Pace(const Timebase& timebase) { timebase_ = &timebase; }

    std::int64_t NowMs() const override { return time_.NowMs(); }
    bool Sleep(std::int64_t ms, const std::stop_token& stop) override {
        // Bounded, so that a message that never comes only slows the run.
        constexpr std::chrono::milliseconds kPatience{1000};
        // Messages the performer may be ahead by: waking at every sleep costs time.
        constexpr std::uint64_t kAhead = 4096;
        if (timebase_ != nullptr && timebase_->Issued() > kAhead) {
            log_.WaitUntilWritten(timebase_->Issued() - kAhead, stop, kPatience);
        }
        return time_.Sleep(ms, stop);
    }
    void Restart() override { time_.Restart(); }

  private:
    VirtualClock time_;
    SerialLog& log_;
    const Timebase* timebase_ = nullptr;
};

int Run(const std::vector<std::string>& argv) {
    const Args args(argv,
                    {"pieces", "clock", "tempo-text", "rhythm-text", "form-text", "key-text",
                     "mode-text", "instrument-text", "style", "style-text", "log"},
                    {"virtual-time", "verbose"});
    if (!args.Positionals().empty()) {
        throw UsageError{i18n::Tr("unexpected argument '{}'", args.Positionals().front())};
    }
    if (!args.Value("pieces")) {
        throw UsageError{i18n::Tr("{} is required", "--pieces K")};
    }
    const std::int64_t pieces =
        args.Integer("pieces", 0, std::numeric_limits<std::int32_t>::max(), 0);
    const auto clockText = args.Value("clock");
    const std::int64_t seconds =
        clockText ? ParseInteger("--clock", *clockText, std::numeric_limits<std::int64_t>::min(),
                                 std::numeric_limits<std::int64_t>::max())
                  : 0;
    const PanelChoices choices = ReadPanelOptions(args);

    // In place, so that the log is there as it grows and after an interruption.
    Output out;
    std::string error;
    if (!out.OpenLog(args.Value("log").value_or("-"), error)) {
        throw Failure{error};
    }

    // Lines reach the file as the performance goes, so a long run's memory stays flat.
    SerialLog log([&out](std::string_view text, std::string& why) {
        return out.Write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, why);
    });
    std::unique_ptr<Clock> clock;
    PacedVirtualClock* paced = nullptr;
    if (args.Has("virtual-time")) {
        auto virtualClock = std::make_unique<PacedVirtualClock>(log);
        paced = virtualClock.get();
        clock = std::move(virtualClock);
    } else {
        clock = std::make_unique<RealClock>();
    }
    SharedSong song;
    Settings settings;
    PieceReadyLog pieceReadyLog(log);
    // The K-th composed piece ends at the (K + 1)-th end: the first is the empty piece's.
    StopAfterEnds stop(pieces + 1);
    RealtimePolicy realtime;
    if (args.Has("verbose")) {
        realtime.report = [](const RealtimeResult& result) {
            i18n::PrintLine(stderr, "sonvale: " + DescribeRealtime(result));
        };
    }
    const MidiDeviceFactory device = [&log](std::string&) -> std::unique_ptr<MidiDevice> {
        return std::make_unique<LogDevice>(log);
    };
    // Every thread started from here on inherits the blocked signals, so that
    // Ctrl+C and SIGTERM reach only the wait below, which ends the log.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    int stoppedBy = 0;
    {
        Session session(
            song, settings,
            SessionSetup{.device = device,
                         .clock = clock.get(),
                         .calendar = clockText ? CalendarClock([seconds] { return seconds; })
                                               : CalendarClock(SystemCalendarSeconds),
                         .pieceReady = &pieceReadyLog,
                         .pieceEnded = &stop,
                         .realtime = realtime});
        if (paced != nullptr) {
            paced->Pace(session.timebase());
        }
        session.OnCompose(choices);
        // Until the last piece ends, a write fails or a signal comes.
        for (;;) {
            const timespec poll{0, kPollNs};
            if (const int signal = sigtimedwait(&stopSignals, nullptr, &poll); signal > 0) {
                stoppedBy = signal;
                break;
            }
            if (stop.Done() || log.Failed()) {
                break;
            }
            log.WriteOut();
        }
    }

    if (!log.Finish(error)) {
        throw Failure{error};
    }
    if (stoppedBy > 0) {
        // The log says it ends early, after everything the performer sent.
        const std::string line = std::to_string(clock->NowMs()) + " INTERRUPTED\n";
        if (!out.Write({reinterpret_cast<const std::uint8_t*>(line.data()), line.size()}, error) ||
            !out.Finish(error)) {
            throw Failure{error};
        }
        // As shells expect of a program a signal stopped.
        return 128 + stoppedBy;
    }
    if (!out.Finish(error)) {
        throw Failure{error};
    }
    return kExitOk;
}

}  // namespace

const Command kPerformCommand{
    "perform", i18n::Noop("run the performer on a recorder and log its messages").data(),
    kUsage.data(), &Run};

}  // namespace sonvale::cli
