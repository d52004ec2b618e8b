// Plays one composed piece through a recorder: in virtual time (the nominal
// schedule), then on the real clock with absolute deadlines and on a plain
// chain of relative sleeps, each with the default scheduling and with the
// real-time request; prints how far the real onsets stray.
//
//   onset_bench [FORM [TEMPO]] [--load N] [--player-only]
//
// Defaults: form 4 (56 notes), 80 BPM. --load N keeps N threads busy for the
// whole run, so that the player competes for every core. --player-only plays
// only the way the program does (absolute deadlines, real-time request), for
// repeated runs.

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "document/Settings.h"
#include "document/SharedSong.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"
#include "performance/Clock.h"
#include "performance/MidiOutput.h"
#include "performance/MidiRecorder.h"
#include "performance/MidiVoice.h"
#include "performance/Performer.h"
#include "performance/Realtime.h"
#include "performance/StopAfterEnds.h"
#include "performance/Timebase.h"
#include "session/Jukebox.h"

namespace {

using namespace sonvale;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr std::size_t kVoices = 16;

// What a naive player does: sleep for each length in turn.
class SleepChainClock final : public Clock {
  public:
    std::int64_t NowMs() const override { return 0; }
    bool Sleep(std::int64_t ms, const std::stop_token& stop) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return !stop.stop_requested();
    }
    void Restart() override {}
    bool FollowsWallTime() const override { return true; }
};

struct Run {
    std::vector<MidiRecorder::Entry> entries;
    RealtimeResult granted;
};

// The empty piece of a fresh song, then one composed piece with fixed settings.
Run Perform(Clock& clock, std::int32_t form, std::int32_t tempo, bool realtime) {
    MidiRecorder recorder;
    Timebase timebase(clock);
    SharedSong song;
    song.Write([&](Song& s) {
        s.form = form;
        s.tempo = tempo;
    });
    Settings settings;
    settings.randomKey = settings.randomForm = settings.randomRhythm = settings.randomTempo = 0;
    SeedSource seeds([] { return std::int64_t{1700000000}; });
    Jukebox jukebox(song, settings, seeds);
    StopAfterEnds stop(2);
    Run run;
    RealtimePolicy policy{realtime, kRealtimePriority,
                          [&run](const RealtimeResult& result) { run.granted = result; }};
    {
        MidiOutput output(recorder.Factory(), timebase,
                          RealtimePolicy{realtime, kRealtimePriority, {}});
        std::vector<std::unique_ptr<MidiVoice>> voices;
        for (std::size_t i = 0; i < kVoices; ++i) {
            voices.push_back(std::make_unique<MidiVoice>(output));
        }
        Performer performer(PerformerParts{jukebox, clock, timebase, *voices[0], *voices[1],
                                           nullptr, &stop, policy});
        performer.Start();
        stop.Wait();
    }
    run.entries = recorder.Entries();
    return run;
}

struct Figures {
    double median;
    double p99;
    double drift;
};

// Onsets are the note ons of the composed piece, measured when the output
// handed them to the device, from the performer's first message on.
Figures Compare(const std::vector<MidiRecorder::Entry>& nominal,
                const std::vector<MidiRecorder::Entry>& actual, std::size_t first) {
    std::vector<double> errors;
    double drift = 0;
    const auto origin = actual[first].handedOn;
    const std::int64_t nominalOrigin = nominal[first].event.postedMs;
    for (std::size_t i = first; i < nominal.size() && i < actual.size(); ++i) {
        if ((nominal[i].event.packed & 0xF0u) != 0x90u) {
            continue;
        }
        const double at = Milliseconds(actual[i].handedOn - origin).count();
        drift = at - static_cast<double>(nominal[i].event.postedMs - nominalOrigin);
        errors.push_back(std::fabs(drift));
    }
    std::sort(errors.begin(), errors.end());
    const auto rank = [&](double q) {
        return errors[std::min(errors.size() - 1,
                               static_cast<std::size_t>(q * static_cast<double>(errors.size())))];
    };
    return Figures{rank(0.5), rank(0.99), drift};
}

// N threads that spin until the bench ends: the load is the point here.
std::vector<std::jthread> BusyThreads(int count) {
    std::vector<std::jthread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([](std::stop_token stop) {
            volatile std::uint64_t work = 0;
            while (!stop.stop_requested()) {
                for (int k = 0; k < 10000; ++k) {
                    work = work + static_cast<std::uint64_t>(k);
                }
            }
        });
    }
    return threads;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positionals;
    int load = 0;
    bool playerOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--load") == 0 && i + 1 < argc) {
            load = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--player-only") == 0) {
            playerOnly = true;
        } else {
            positionals.emplace_back(argv[i]);
        }
    }
    const std::int32_t form = positionals.size() > 0 ? std::atoi(positionals[0].c_str()) : 4;
    const std::int32_t tempo = positionals.size() > 1 ? std::atoi(positionals[1].c_str()) : 80;

    VirtualClock virtualClock;
    const auto nominal = Perform(virtualClock, form, tempo, false).entries;
    // The recorder's first entries are the voices' program changes.
    const std::size_t first = kVoices;
    std::size_t onsets = 0;
    for (std::size_t i = first; i < nominal.size(); ++i) {
        onsets += (nominal[i].event.packed & 0xF0u) == 0x90u ? 1u : 0u;
    }
    std::printf(
        "form %d at %d BPM: %zu onsets over %.1f s (nominal); %d busy thread(s), %u cores\n", form,
        tempo, onsets, static_cast<double>(nominal.back().event.postedMs) / 1000.0, load,
        std::thread::hardware_concurrency());

    const std::vector<std::jthread> busy = BusyThreads(load);
    if (playerOnly) {
        RealClock clock;
        const Run run = Perform(clock, form, tempo, true);
        const Figures f = Compare(nominal, run.entries, first);
        std::printf("%s; absolute deadlines: median %.3f ms, p99 %.3f ms, drift %+.3f ms\n",
                    DescribeRealtime(run.granted).c_str(), f.median, f.p99, f.drift);
        return 0;
    }
    struct Row {
        const char* name;
        std::array<Figures, 2> figures;  // default scheduling, real-time request
    };
    std::array<Row, 2> rows = {{{"absolute deadlines", {}}, {"chain of sleeps", {}}}};
    RealtimeResult granted;
    for (std::size_t r = 0; r < 2; ++r) {
        for (std::size_t kind = 0; kind < rows.size(); ++kind) {
            std::unique_ptr<Clock> clock;
            if (kind == 0) {
                clock = std::make_unique<RealClock>();
            } else {
                clock = std::make_unique<SleepChainClock>();
            }
            const Run run = Perform(*clock, form, tempo, r == 1);
            rows[kind].figures[r] = Compare(nominal, run.entries, first);
            if (r == 1) {
                granted = run.granted;
            }
        }
    }

    std::printf("real-time request: %s\n", DescribeRealtime(granted).c_str());
    std::printf("%-20s | %-42s | %-42s\n", "", "default scheduling", "real-time request");
    std::printf("%-20s | %12s %12s %16s | %12s %12s %16s\n", "", "median|err|", "p99 |err|",
                "drift at last", "median|err|", "p99 |err|", "drift at last");
    for (const Row& row : rows) {
        std::printf("%-20s |", row.name);
        for (const Figures& f : row.figures) {
            std::printf(" %9.3f ms %9.3f ms %+13.3f ms |", f.median, f.p99, f.drift);
        }
        std::printf("\n");
    }
    return 0;
}
