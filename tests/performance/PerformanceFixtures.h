#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <mutex>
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

namespace sonvale::testing {

using namespace std::chrono_literals;

// A clock the test moves by hand: each Sleep waits until it is let through.
// Like the real clock, a queued UM_QUIT cuts a sleep short.
class SteppedClock final : public Clock {
  public:
    std::int64_t NowMs() const override { return now_.load(); }

    bool Sleep(std::int64_t ms) override {
        std::unique_lock lock(mutex_);
        requested_.push_back(ms);
        changed_.notify_all();
        for (;;) {
            if (permits_ > 0) {
                --permits_;
                now_ += ms;
                return true;
            }
            ThreadMessage quit;
            if (PeekMessage(quit, UM_QUIT, UM_QUIT, PeekMode::kKeep)) {
                return false;
            }
            changed_.wait_for(lock, 1ms);
        }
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
    std::condition_variable changed_;
    std::vector<std::int64_t> requested_;
    std::int64_t permits_ = 0;
    std::atomic<std::int64_t> now_{0};
};

class PieceReadyTimes final : public PieceReadyReceiver {
  public:
    void PostPieceReady(const ThreadMessage& message) override {
        const std::lock_guard lock(mutex_);
        times_.push_back(message.time);
    }
    std::vector<std::int64_t> Times() {
        const std::lock_guard lock(mutex_);
        return times_;
    }

  private:
    std::mutex mutex_;
    std::vector<std::int64_t> times_;
};

// A note written by hand, in time order.
struct TestNote {
    std::uint16_t degree;
    std::int32_t duration;
    std::int32_t velocity = 90;
    std::int32_t chord = 0;
};

// Sections of lines of notes; the cursor is put on the first note to sound.
inline void SetPiece(Song& song, const std::vector<std::vector<std::vector<TestNote>>>& piece) {
    song.sectionCount = static_cast<std::int32_t>(piece.size());
    for (std::size_t s = 0; s < piece.size(); ++s) {
        song.lineCount[s] = static_cast<std::int32_t>(piece[s].size());
        for (std::size_t l = 0; l < piece[s].size(); ++l) {
            const auto& notes = piece[s][l];
            song.noteCount[s][l] = static_cast<std::int32_t>(notes.size());
            for (std::size_t i = 0; i < notes.size(); ++i) {
                const std::size_t slot = notes.size() - 1 - i;
                song.pitch[s][l][slot] = notes[i].degree;
                song.duration[s][l][slot] = notes[i].duration;
                song.velocity[s][l][slot] = notes[i].velocity;
                song.chord[s][l][slot] = notes[i].chord;
            }
        }
    }
    song.cursorSection = 0;
    song.cursorLine = 0;
    song.cursorNote = song.noteCount[0][0] - 1;
    song.currentChord = 0;
}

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

// A recorder in place of device 0 and `clock` stamping the posts, for one test.
class ServiceFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        SetMidiDeviceFactory(recorder.Factory());
        SetMessageClock(clock_);
    }
    void TearDown() override {
        CloseMidiOutput();
        SetMidiDeviceFactory(nullptr);
        SetMessageClock(nullptr);
    }
    void UseMessageClock(const Clock* clock) {
        clock_ = clock;
        SetMessageClock(clock);
    }

    // Every message handed on so far; closing the service first lets the
    // queued ones through.
    std::vector<std::string> Messages(std::size_t from = 0, bool withTimes = false) {
        std::vector<std::string> lines;
        const auto entries = recorder.Entries();
        for (std::size_t i = from; i < entries.size(); ++i) {
            lines.push_back((withTimes ? std::to_string(entries[i].event.postedMs) + " " : "") +
                            Describe(entries[i]));
        }
        return lines;
    }

    MidiRecorder recorder;

  private:
    const Clock* clock_ = nullptr;
};

// The performer's surroundings: a song, flags, seeds from a fixed clock and
// `Clock` as its time.
template <typename TestClock>
class PerformerFixture : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        UseMessageClock(&clock);
    }
    void TearDown() override {
        Destroy();
        ServiceFixture::TearDown();
    }

    // Builds the playback objects as the document does: a stand-alone voice on
    // channel 0, then the state, so the melody plays on channel 1 and chords on 2.
    void Construct(PerformerListener* listener = nullptr) {
        standAlone = std::make_unique<MidiVoice>();
        state = std::make_unique<PerformerState>(
            PerformerContext{&song, &settings, &clock, &seeds, listener});
        SetMainWindow(&pieceReady);
    }

    // Stops the performer and the service, so that every message is recorded.
    void Finish() {
        StopPerformer(state.get());
        SetMainWindow(nullptr);
        CloseMidiOutput();
    }

    void Destroy() {
        state.reset();
        standAlone.reset();
    }

    // Messages after the construction's 17 program changes.
    std::vector<std::string> Played(bool withTimes = false) {
        return Messages(kConstructionMessages, withTimes);
    }
    static constexpr std::size_t kConstructionMessages = 17;

    TestClock clock;
    SharedSong song;
    Settings settings;
    SeedSource seeds{[] { return std::int64_t{1700000000}; }};
    PieceReadyTimes pieceReady;
    std::unique_ptr<MidiVoice> standAlone;
    std::unique_ptr<PerformerState> state;
};

}  // namespace sonvale::testing
