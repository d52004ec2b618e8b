/*
 * Runs one session under heavy load from two sides: the test thread acts as the panel while the
 * performer plays in virtual time. Both work on the same song and settings, and the order of their
 * steps differs from run to run, so the checks at the end are lower bounds instead of exact
 * values. The device and the listener only count, through atomics that are declared before the
 * session and outlive it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "document/PanelItems.h"
#include "document/Settings.h"
#include "document/SharedSong.h"
#include "engine/Composer.h"
#include "session/Session.h"
#include "tests/performance/PerformanceFixtures.h"

namespace sonvale::testing {
namespace {

// Counts what reaches the device without keeping it: the performer runs flat
// out in virtual time.
class CountingDevice final : public MidiDevice {
  public:
    explicit CountingDevice(std::atomic<std::int64_t>& count) : count_(count) {}
    void Send(const MidiEvent&) override { count_.fetch_add(1); }

  private:
    std::atomic<std::int64_t>& count_;
};

// The counter is atomic because the test thread polls it while the session may still be announcing
// pieces.
class CountingReceiver final : public PieceReadyListener {
  public:
    void PieceReady(const Stamp&) override { pieces.fetch_add(1); }
    std::atomic<int> pieces{0};
};

// Run under ThreadSanitizer: the panel's thread writes settings, replaces the
// piece and reads everything while the performer plays and composes.
TEST(PerformerStress, PanelAndPerformerShareTheSongWithoutRaces) {
    std::atomic<std::int64_t> sent{0};
    const MidiDeviceFactory counting = [&sent](std::string&) -> std::unique_ptr<MidiDevice> {
        return std::make_unique<CountingDevice>(sent);
    };
    VirtualClock clock;
    SharedSong song;
    Settings settings;
    SeedSource seeds{[] { return std::int64_t{42}; }};
    CountingReceiver window;
    Song replacement;
    GeneratePiece(replacement, 4, seeds);

    const char* tempi[] = {"随机", "60BPM", "150BPM", "typed"};
    const char* forms[] = {"随机", "小令", "五言绝句", ""};
    const char* modes[] = {"随机", "羽调", "正宫"};
    std::int64_t checksum = 0;
    {
        // The inner scope destroys the session, and with it the performer, before the totals are
        // checked.
        Session session(song, settings,
                        SessionSetup{.device = counting,
                                     .clock = &clock,
                                     .calendar = [] { return std::int64_t{42}; },
                                     .pieceReady = &window,
                                     .realtime = RealtimePolicy{false, 0, {}}});
        session.OnCompose(ReadPanelTexts(PanelTexts{}));
        for (int i = 0; i < 20000; ++i) {
            PanelTexts texts;
            texts.tempo = tempi[i % 4];
            texts.form = forms[i % 4];
            texts.mode = modes[i % 3];
            texts.instrument = i % 2 ? "钢琴" : "筝";
            switch (i % 8) {
                case 0:
                    session.OnCompose(ReadPanelTexts(texts));
                    break;
                case 1:
                    session.OnPause();
                    break;
                case 2:
                    // Alternates between on and off: i = 2 ticks the loop, i = 10 unticks it, i =
                    // 18 ticks it again.
                    session.OnLoopToggle(i % 16 == 2);
                    break;
                case 3:
                    session.OnTempoChanged(ReadChoice(kTempoItems, texts.tempo));
                    break;
                case 4:
                    song.Write([&](Song& s) {
                        const std::int32_t pieceNumber = s.pieceNumber;
                        s = replacement;  // as opening a file would
                        // Restored within the same Write, so no reader sees the replacement's
                        // number in between.
                        s.pieceNumber = pieceNumber;
                    });
                    break;
                case 5:
                    session.OnRhythmChanged(ReadChoice(kRhythmItems, i % 3 ? "长节奏" : "随机"));
                    break;
                default: {
                    const Song copy = song.Copy();  // as drawing and saving would
                    // Summing fields of the copy gives the reads a visible result.
                    checksum += copy.sectionCount + copy.pitch[0][0][0] + copy.tempo;
                    break;
                }
            }
        }
        session.OnLoopToggle(false);
        // The last pause comes at i = 19993, after the last compose at 19992, so the performer has
        // to be started again or the wait below might never end.
        session.OnCompose(ReadPanelTexts(PanelTexts{}));
        while (window.pieces.load() < 5) {
            std::this_thread::yield();
        }
    }
    // Construction alone sends 17 program changes, so anything above that came from playing.
    EXPECT_GT(sent.load(), 17);
    EXPECT_GE(window.pieces.load(), 5);
    EXPECT_GT(checksum, 0);
}

}  // namespace
}  // namespace sonvale::testing
