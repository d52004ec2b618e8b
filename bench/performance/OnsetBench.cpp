// Plays one composed piece three times through the recorder: in virtual time
// (the nominal schedule), on the real clock with absolute deadlines, and on a
// plain chain of relative sleeps; prints how far the real onsets stray.
//
//   onset_bench [FORM [TEMPO]]     defaults: form 4 (56 notes), 80 BPM

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/SeedSource.h"
#include "engine/Song.h"
#include "performance/Clock.h"
#include "performance/MessageQueue.h"
#include "performance/Messages.h"
#include "performance/MidiRecorder.h"
#include "performance/MidiService.h"
#include "performance/Performer.h"
#include "performance/Settings.h"
#include "performance/SharedSong.h"
#include "performance/StopAfterEnds.h"

namespace {

using namespace sonvale;
using Milliseconds = std::chrono::duration<double, std::milli>;

// What a naive player does: sleep for each length in turn.
class SleepChainClock final : public Clock {
  public:
    std::int64_t NowMs() const override { return 0; }
    bool Sleep(std::int64_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        ThreadMessage quit;
        return !PeekMessage(quit, UM_QUIT, UM_QUIT, PeekMode::kKeep);
    }
    void Restart() override {}
};

// The empty piece of a fresh song, then one composed piece with fixed settings.
std::vector<MidiRecorder::Entry> Perform(Clock& clock, std::int32_t form, std::int32_t tempo) {
    MidiRecorder recorder;
    SetMidiDeviceFactory(recorder.Factory());
    SetMessageClock(&clock);
    SharedSong song;
    song.Write([&](Song& s) {
        s.form = form;
        s.tempo = tempo;
    });
    Settings settings;
    SeedSource seeds([] { return std::int64_t{1700000000}; });
    StopAfterEnds stop(2);
    {
        PerformerState state(PerformerContext{&song, &settings, &clock, &seeds, &stop});
        settings.randomKey = settings.randomForm = settings.randomRhythm = settings.randomTempo = 0;
        StartPerformer(&state);
        stop.Wait();
        StopPerformer(&state);
        CloseMidiOutput();
    }
    SetMessageClock(nullptr);
    SetMidiDeviceFactory(nullptr);
    return recorder.Entries();
}

struct Figures {
    double median;
    double p99;
    double drift;
};

// Onsets are the note ons of the composed piece, measured when the service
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

}  // namespace

int main(int argc, char** argv) {
    const std::int32_t form = argc > 1 ? std::atoi(argv[1]) : 4;
    const std::int32_t tempo = argc > 2 ? std::atoi(argv[2]) : 80;
    VirtualClock virtualClock;
    const auto nominal = Perform(virtualClock, form, tempo);
    // The recorder's first 16 entries are the voices' program changes.
    const std::size_t first = kPerformerVoices;
    std::size_t onsets = 0;
    for (std::size_t i = first; i < nominal.size(); ++i) {
        onsets += (nominal[i].event.packed & 0xF0u) == 0x90u ? 1u : 0u;
    }
    std::printf("form %d at %d BPM: %zu onsets over %.1f s (nominal)\n", form, tempo, onsets,
                static_cast<double>(nominal.back().event.postedMs) / 1000.0);

    RealClock realClock;
    const Figures absolute = Compare(nominal, Perform(realClock, form, tempo), first);
    SleepChainClock chainClock;
    const Figures chain = Compare(nominal, Perform(chainClock, form, tempo), first);

    std::printf("%-22s %16s %14s %20s\n", "", "median |err| ms", "p99 |err| ms",
                "drift at last ms");
    std::printf("%-22s %16.3f %14.3f %+20.3f\n", "absolute deadlines", absolute.median,
                absolute.p99, absolute.drift);
    std::printf("%-22s %16.3f %14.3f %+20.3f\n", "chain of sleeps", chain.median, chain.p99,
                chain.drift);
    return 0;
}
