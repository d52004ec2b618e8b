#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Composer.h"
#include "engine/PieceTimeline.h"
#include "engine/Random.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"
#include "performance/Clock.h"
#include "performance/MidiOutput.h"
#include "performance/MidiRecorder.h"
#include "performance/MidiVoice.h"
#include "performance/Performer.h"
#include "performance/PieceSource.h"
#include "performance/StopAfterEnds.h"
#include "performance/Timebase.h"
#include "tests/engine/Fixtures.h"

namespace sonvale::testing {

using namespace std::chrono_literals;

// A clock the test moves by hand: each Sleep waits until it is let through.
// Like the real clock, a stop request cuts a sleep short.
class SteppedClock final : public Clock {
  public:
    std::int64_t NowMs() const override { return now_.load(); }

    bool Sleep(std::int64_t ms, const std::stop_token& stop) override {
        std::unique_lock lock(mutex_);
        requested_.push_back(ms);
        changed_.notify_all();
        if (!changed_.wait(lock, stop, [this] { return permits_ > 0; })) {
            return false;
        }
        --permits_;
        now_ += ms;
        return true;
    }

    void Restart() override {}

    // Lets `count` more sleeps end.
    void Release(std::int64_t count = 1) {
        const std::lock_guard lock(mutex_);
        permits_ += count;
        changed_.notify_all();
    }
    void RunFree() { Release(std::numeric_limits<std::int32_t>::max()); }

    // Waits until the performer has begun its `count`-th sleep; returns that sleep's length.
    std::int64_t WaitForSleep(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return requested_.size() >= count; });
        return requested_[count - 1];
    }

    std::size_t SleepsBegun() {
        const std::lock_guard lock(mutex_);
        return requested_.size();
    }

  private:
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::vector<std::int64_t> requested_;
    std::int64_t permits_ = 0;
    std::atomic<std::int64_t> now_{0};
};

class PieceReadyTimes final : public PieceReadyListener {
  public:
    explicit PieceReadyTimes(const Clock& clock) : clock_(clock) {}

    void PieceReady(const Stamp& stamp) override {
        const std::lock_guard lock(mutex_);
        times_.push_back(stamp.ms);
    }
    std::vector<std::int64_t> Times() {
        const std::lock_guard lock(mutex_);
        return times_;
    }

    // "ms section line slot" of each note as it started.
    void NoteStarted(std::int32_t section, std::int32_t line, std::int32_t slot) override {
        const std::lock_guard lock(mutex_);
        notes_.push_back(std::to_string(clock_.NowMs()) + " " + std::to_string(section) + " " +
                         std::to_string(line) + " " + std::to_string(slot));
    }
    std::vector<std::string> Notes() {
        const std::lock_guard lock(mutex_);
        return notes_;
    }

  private:
    const Clock& clock_;
    std::mutex mutex_;
    std::vector<std::int64_t> times_;
    std::vector<std::string> notes_;
};

// A Song the test writes, for the performer to play: each step read under a
// lock, and at the end of a piece a new one composed in the same form with the
// performer's generator.
class TestPieces final : public PieceSource {
  public:
    void Write(const std::function<void(Song&)>& write) {
        const std::lock_guard lock(mutex_);
        write(song_);
    }
    Song Copy() const {
        const std::lock_guard lock(mutex_);
        return song_;
    }

    PiecePosition Cursor() const override {
        const std::lock_guard lock(mutex_);
        return PiecePosition{song_.cursorSection, song_.cursorLine, song_.cursorNote};
    }
    TimelineStep Step(PiecePosition& position) const override {
        const std::lock_guard lock(mutex_);
        return NextStep(song_, position);
    }
    std::int32_t PieceNumber() const override { return Copy().pieceNumber; }
    PiecePosition NextPiece(Random& random) override {
        const std::lock_guard lock(mutex_);
        Composer(song_, random).GeneratePiece(0, seeds_);
        return StartOfPiece(song_);
    }

  private:
    mutable std::mutex mutex_;
    Song song_;
    SeedSource seeds_{[] { return std::int64_t{1700000000}; }};
};

// "ms kind channel data" for a recorded message, e.g. "132 off 1 60".
inline std::string Describe(const MidiRecorder::Entry& entry) {
    const std::uint32_t packed = entry.event.packed;
    const unsigned status = packed & 0xF0u;
    const unsigned channel = packed & 0x0Fu;
    const unsigned data1 = (packed >> 8) & 0xFFu;
    const unsigned data2 = (packed >> 16) & 0xFFu;
    char text[64];
    if (status == 0x90) {
        std::snprintf(text, sizeof text, "on %u %u %u", channel, data1, data2);
    } else if (status == 0x80) {
        std::snprintf(text, sizeof text, "off %u %u", channel, data1);
    } else if (status == 0xC0) {
        std::snprintf(text, sizeof text, "program %u %u", channel, data1);
    } else {
        std::snprintf(text, sizeof text, "%08x", packed);
    }
    return text;
}

// What a recorder kept from `from` on, optionally with the times of the posts.
inline std::vector<std::string> Recorded(const MidiRecorder& recorder, std::size_t from = 0,
                                         bool withTimes = false) {
    std::vector<std::string> lines;
    const auto entries = recorder.Entries();
    for (std::size_t i = from; i < entries.size(); ++i) {
        lines.push_back((withTimes ? std::to_string(entries[i].event.postedMs) + " " : "") +
                        Describe(entries[i]));
    }
    return lines;
}

// A performer on `TestClock` as the session builds one: a MIDI output with a
// recorder for its device, a stand-alone voice on channel 0, then sixteen
// voices, so the melody plays on channel 1 and the chords on 2.
template <typename TestClock>
class PerformerFixture : public ::testing::Test {
  protected:
    void TearDown() override { Destroy(); }

    void Construct(PieceEndedListener* pieceEnded = nullptr) {
        output = std::make_unique<MidiOutput>(recorder.Factory(), timebase);
        standAlone = std::make_unique<MidiVoice>(*output);
        for (auto& voice : voices) {
            voice = std::make_unique<MidiVoice>(*output);
        }
        performer = std::make_unique<Performer>(PerformerParts{song, clock, timebase, *voices[0],
                                                               *voices[1], &pieceReady, pieceEnded,
                                                               RealtimePolicy{false, 0, {}}});
    }

    // Stops the performer and closes the output, so that every message is recorded.
    void Finish() {
        performer->Stop();
        output->Close();
    }

    void Destroy() {
        performer.reset();
        for (auto& voice : voices) {
            voice.reset();
        }
        standAlone.reset();
        output.reset();
    }

    // Messages after the construction's 17 program changes.
    std::vector<std::string> Played(bool withTimes = false) {
        return Recorded(recorder, kConstructionMessages, withTimes);
    }
    static constexpr std::size_t kConstructionMessages = 17;

    TestClock clock;
    Timebase timebase{clock};
    MidiRecorder recorder;
    TestPieces song;
    PieceReadyTimes pieceReady{clock};
    std::unique_ptr<MidiOutput> output;
    std::unique_ptr<MidiVoice> standAlone;
    std::array<std::unique_ptr<MidiVoice>, 16> voices;
    std::unique_ptr<Performer> performer;
};

}  // namespace sonvale::testing
