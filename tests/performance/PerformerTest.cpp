#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PerformanceFixtures.h"

namespace sonvale::testing {
namespace {

using VirtualPerformer = PerformerFixture<VirtualClock>;
using SteppedPerformer = PerformerFixture<SteppedClock>;

TEST_F(VirtualPerformer, NoteLengthsFollowTheTempo) {
    struct Case {
        std::int32_t tempo;
        std::int32_t duration;
        std::int64_t lengthMs;
    };
    const Case cases[] = {{90, 4, 132}, {70, 1, 42}, {200, 1, 15}, {60, 3, 150}, {120, 2, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tempo);
        recorder.Clear();
        song.Write([&](Song& s) {
            SetPiece(s, {{{{5, c.duration}}}});
            s.tempo = c.tempo;
        });
        StopAfterEnds stop(1);
        Construct(&stop);
        performer->Start();
        stop.Wait();
        Finish();
        const auto entries = recorder.Entries();
        ASSERT_EQ(Played(), (std::vector<std::string>{"on 1 67 90", "off 1 67"}));
        EXPECT_EQ(entries[18].event.postedMs - entries[17].event.postedMs, c.lengthMs);
        Destroy();
    }
}

// A singing unit is a sixteenth at ♩ = tempo, 238.095 ms at 63: the part of
// a millisecond each note leaves over is carried on, so the piece keeps time.
// A rest sends nothing.
TEST_F(VirtualPerformer, ASingingPieceKeepsItsTempoAndRestsInSilence) {
    song.Write([](Song& s) {
        SetPiece(s, {{{{5, 4}, {6, 2}, {0, 2, 0}}, {{1, 3}, {2, 1}}}});
        s.style = SongStyle::kSinging;
        s.tempo = 63;
    });
    StopAfterEnds stop(1);
    Construct(&stop);
    performer->Start();
    stop.Wait();
    Finish();
    // 952.38, 1428.57, 1904.76 and 2619.05 ms after the start.
    EXPECT_EQ(Played(true),
              (std::vector<std::string>{"0 on 1 67 90", "952 off 1 67", "952 on 1 69 90",
                                        "1428 off 1 69", "1904 on 1 60 90", "2619 off 1 60",
                                        "2619 on 1 62 90", "2857 off 1 62"}));
    EXPECT_EQ(pieceReady.Notes(), (std::vector<std::string>{"0 0 0 2", "952 0 0 1", "1428 0 0 0",
                                                            "1904 0 1 1", "2619 0 1 0"}));
}

TEST_F(VirtualPerformer, ChordsAreStruckReleasedAndStruckAgainInTheKey) {
    song.Write([](Song& s) {
        SetPiece(s, {{{{1, 1, 100, 5}, {2, 1}, {3, 1, 99, 5}, {5, 1, 90, 9}}}});
        s.keyOffset = 2;
        s.tempo = 60;
    });
    StopAfterEnds stop(1);
    Construct(&stop);
    performer->Start();
    stop.Wait();
    Finish();
    // Chord 5 in key offset 2 is 57, 61, 64 at 0.8 times the note's velocity;
    // chord 9 sounds as chord 1.
    EXPECT_EQ(Played(), (std::vector<std::string>{
                            "on 2 57 80", "on 2 61 80", "on 2 64 80", "on 1 62 100", "off 1 62",
                            "on 1 64 90", "off 1 64",                                             //
                            "off 2 57",   "off 2 61",   "off 2 64",                               //
                            "on 2 57 79", "on 2 61 79", "on 2 64 79", "on 1 66 99",  "off 1 66",  //
                            "off 2 57",   "off 2 61",   "off 2 64",                               //
                            "on 2 50 72", "on 2 54 72", "on 2 57 72", "on 1 69 90",  "off 1 69",  //
                            "off 2 50",   "off 2 54",   "off 2 57"}));
    const auto entries = recorder.Entries();
    const auto at = [&](std::size_t i) {
        return entries[kConstructionMessages + i].event.postedMs;
    };
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_GE(at(i) - at(i - 1), 0);  // chord notes spread by 0..4 ms
        EXPECT_LE(at(i) - at(i - 1), 4);
    }
    EXPECT_EQ(at(4) - at(3), 50);
    EXPECT_EQ(at(5), at(4));  // no gap between melody notes
}

// The window follows the music by these notices: each note in time order, at
// the moment it starts.
TEST_F(VirtualPerformer, EveryNoteIsAnnouncedAsItStarts) {
    song.Write([](Song& s) {
        SetPiece(s, {{{{1, 4}, {2, 8}}, {{3, 4}}}, {{{5, 2}}}});
        s.tempo = 60;  // 50 ms a unit
    });
    StopAfterEnds stop(1);
    Construct(&stop);
    performer->Start();
    stop.Wait();
    Finish();
    EXPECT_EQ(pieceReady.Notes(),
              (std::vector<std::string>{"0 0 0 1", "200 0 0 0", "600 0 1 0", "800 1 0 0"}));
}

TEST_F(VirtualPerformer, FirstStartPlaysSlotZeroOfTheEmptyPieceThenComposes) {
    StopAfterEnds stop(2);
    Construct(&stop);
    performer->Start();
    stop.Wait();
    Finish();
    const auto played = Played(true);
    ASSERT_GE(played.size(), 3u);
    EXPECT_EQ(played[0], "0 off 1 0");
    EXPECT_EQ(played[1], "0 off 1 0");
    EXPECT_EQ(pieceReady.Times(), std::vector<std::int64_t>{2000});
    EXPECT_EQ(song.Copy().pieceNumber, 1);
}

TEST_F(SteppedPerformer, LoopingPlaysThePieceAgainWithNothingRechosen) {
    song.Write([](Song& s) { SetPiece(s, {{{{1, 4}, {2, 4}}}}); });
    StopAfterEnds stop(3);
    Construct(&stop);
    performer->Start();
    clock.WaitForSleep(1);
    performer->Post(PerformerCommand::kLoopOn);
    clock.RunFree();
    stop.Wait();
    Finish();
    const std::vector<std::string> once = {"on 1 60 90", "off 1 60", "on 1 62 90", "off 1 62"};
    std::vector<std::string> thrice;
    for (int i = 0; i < 3; ++i) {
        thrice.insert(thrice.end(), once.begin(), once.end());
    }
    EXPECT_EQ(Played(), thrice);
    EXPECT_TRUE(pieceReady.Times().empty());
    const auto entries = recorder.Entries();
    EXPECT_EQ(entries[21].event.postedMs - entries[20].event.postedMs, 2000);
}

TEST_F(SteppedPerformer, PauseTakesEffectBetweenNotesAndLeavesTheChordSounding) {
    song.Write([](Song& s) { SetPiece(s, {{{{1, 2, 100, 1}, {2, 2}, {3, 2}}}}); });
    StopAfterEnds stop(1);
    Construct(&stop);
    performer->Start();
    clock.Release(3);  // the chord's spread
    clock.WaitForSleep(4);
    performer->Post(PerformerCommand::kPause);
    song.Write([](Song& s) { s.keyOffset = 5; });  // heard from the next note on
    clock.Release();
    while (performer->playing() != 0) {
        std::this_thread::sleep_for(1ms);
    }
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(clock.SleepsBegun(), 4u);  // paused: no next note
    performer->Post(PerformerCommand::kPlay);
    clock.RunFree();
    stop.Wait();
    Finish();
    EXPECT_EQ(Played(), (std::vector<std::string>{"on 2 48 80", "on 2 52 80", "on 2 55 80",
                                                  "on 1 60 100", "off 1 60",  //
                                                  "on 1 67 90", "off 1 67", "on 1 69 90",
                                                  "off 1 69",  //
                                                  "off 2 48", "off 2 52", "off 2 55"}));
}

TEST_F(SteppedPerformer, CommandsAreAppliedBetweenNotesAndOthersIgnored) {
    // Values outside the enumeration stand for a command that means nothing.
    const auto other = [](int value) { return static_cast<PerformerCommand>(value); };
    struct Case {
        std::vector<PerformerCommand> posts;
        std::int32_t playing;
        std::int32_t looping;
    };
    const Case cases[] = {
        {{other(-1), other(5)}, 1, 0},
        {{other(99)}, 1, 0},
        {{PerformerCommand::kLoopOn}, 1, 1},
        {{PerformerCommand::kLoopOff, other(4)}, 1, 0},
        {{PerformerCommand::kPause, PerformerCommand::kPlay}, 1, 0},
    };
    song.Write([](Song& s) { SetPiece(s, {{{{1, 1}, {2, 1}, {3, 1}, {5, 1}, {6, 1}, {1, 1}}}}); });
    Construct();
    performer->Start();
    std::size_t sleeps = 1;
    for (const Case& c : cases) {
        clock.WaitForSleep(sleeps);
        for (const PerformerCommand command : c.posts) {
            performer->Post(command);
        }
        clock.Release();
        clock.WaitForSleep(++sleeps);  // the next note: the posts were handled before it
        EXPECT_EQ(performer->playing(), c.playing);
        EXPECT_EQ(performer->looping(), c.looping);
    }
    Finish();
}

// Time that never moves; notes whether the device was open when the schedule
// started.
class OriginClock final : public Clock {
  public:
    explicit OriginClock(const std::atomic<bool>& deviceOpen) : deviceOpen_(deviceOpen) {}

    std::int64_t NowMs() const override { return 0; }
    bool Sleep(std::int64_t, const std::stop_token& stop) override {
        return !stop.stop_requested();
    }
    void Restart() override {
        const std::lock_guard lock(mutex_);
        if (!openAtStart_) {
            openAtStart_ = deviceOpen_.load();
        }
        started_.notify_all();
    }

    // Whether the device was open at the first start, once there was one or
    // `patience` has passed.
    std::optional<bool> OpenAtStart(std::chrono::milliseconds patience) {
        std::unique_lock lock(mutex_);
        started_.wait_for(lock, patience, [this] { return openAtStart_.has_value(); });
        return openAtStart_;
    }

  private:
    const std::atomic<bool>& deviceOpen_;
    std::mutex mutex_;
    std::condition_variable started_;
    std::optional<bool> openAtStart_;
};

// A device still opening when the performer starts would hold the first notes
// back and then rush them out together: the schedule starts once it is open.
TEST(PerformerWarmUp, TheScheduleStartsOnceTheDeviceIsOpen) {
    std::promise<void> letOpen;
    std::atomic<bool> deviceOpen = false;
    MidiRecorder recorder;
    OriginClock clock(deviceOpen);
    Timebase timebase(clock);
    MidiOutput output(
        [&, opened = letOpen.get_future().share()](std::string& problem) {
            opened.wait_for(5s);
            deviceOpen = true;
            return recorder.Factory()(problem);
        },
        timebase);
    MidiVoice melody(output);
    MidiVoice chords(output);
    TestPieces song;  // empty: the performer reaches the end of the piece at once
    StopAfterEnds stop(1);
    Performer performer(PerformerParts{song, clock, timebase, melody, chords, nullptr, &stop,
                                       RealtimePolicy{false, 0, {}}});
    performer.Start();
    // Long enough for a performer that does not wait to start its schedule.
    EXPECT_EQ(clock.OpenAtStart(100ms), std::nullopt);
    letOpen.set_value();
    stop.Wait();
    EXPECT_EQ(clock.OpenAtStart(0ms), true);
}

}  // namespace
}  // namespace sonvale::testing
