/*
 * Drives a Session the way a panel would and checks three places where the result shows: the
 * shared song, the settings and the recorded MIDI lines. Panel texts pass through ReadPanelTexts
 * or ReadChoice into the session, whose performer then plays from the same song that the tests
 * read back. Most tests hold the performer on a stepped clock and let it on one sleep at a time,
 * so song and recording can be read at a known point. What a session is given (song, settings,
 * clock, recorder, listener) has to outlive it, so several tests destroy the session by hand
 * before they look at the results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "document/PanelItems.h"
#include "document/Settings.h"
#include "document/SharedSong.h"
#include "document/SongFile.h"
#include "engine/Composer.h"
#include "engine/PieceTimeline.h"
#include "engine/SeedSource.h"
#include "engine/SongPoem.h"
#include "session/Session.h"
#include "tests/document/FileFixtures.h"
#include "tests/engine/QuatrainPoem.h"
#include "tests/performance/PerformanceFixtures.h"

namespace sonvale::testing {
namespace {

// Builds the setup shared by these tests. The calendar is a constant, so nothing depends on the
// day of the run. The recorder and listener are used by the session later and must stay alive as
// long as it does; the clock may be null, as in the SessionStop test.
SessionSetup Recording(Clock* clock, MidiRecorder& recorder,
                       PieceReadyListener* pieceReady = nullptr) {
    return SessionSetup{.device = recorder.Factory(),
                        .clock = clock,
                        .calendar = [] { return std::int64_t{1700000000}; },
                        .pieceReady = pieceReady,
                        .realtime = RealtimePolicy{false, 0, {}}};
}

// The session on a stepped clock: the performer stops at its first sleep, so
// the song holds what the panel wrote.
class SessionTest : public ::testing::Test {
  protected:
    // Ends the session while the other fixture members still exist, even when a failed ASSERT left
    // the test body early.
    void TearDown() override { session.reset(); }
    void Construct() {
        session = std::make_unique<Session>(song, settings, Recording(&clock, recorder));
    }

    SteppedClock clock;
    MidiRecorder recorder;
    SharedSong song;
    Settings settings;
    // Declared last so that it is destroyed first: it works on the four members above. It stays
    // null until Construct, which lets a test set up song and settings beforehand or build the
    // session with a listener.
    std::unique_ptr<Session> session;
};

TEST_F(SessionTest, ConstructionTakesEveryChannel) {
    // Both flags start at 0 so that the 1 expected further down can only come from the
    // constructor.
    settings.randomRhythm = 0;
    settings.randomTempo = 0;
    Construct();
    EXPECT_EQ(session->standAloneVoice().channel(), 0);
    // Voices 0 to 14 sit one channel above their index, so voice 14 has channel 15. Voice 15 has
    // no channel left above it and shares channel 0 with the stand-alone voice.
    for (std::size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(session->voice(i).channel(), static_cast<int>(i + 1));
    }
    EXPECT_EQ(session->voice(15).channel(), 0);
    EXPECT_EQ(session->voice(kMelodyVoice).program(), 107);
    EXPECT_EQ(session->performer().playing(), 1);
    EXPECT_EQ(session->performer().looping(), 0);
    EXPECT_EQ(settings.randomRhythm.load(), 1);
    EXPECT_EQ(settings.randomTempo.load(), 1);
    // Looping ticked before the first compose is lost.
    session->OnLoopToggle(true);
    EXPECT_EQ(session->output().ChannelTable(), (std::array<int, 16>{}));

    // The recording is compared after the session has gone, so it also shows that destroying a
    // session that never played sends nothing. The expected list has 1 + 15 + 1 = 17 lines, a
    // count that later tests use as an offset.
    session.reset();
    std::vector<std::string> programs = {"program 0 0"};
    for (int channel = 1; channel < 16; ++channel) {
        programs.push_back("program " + std::to_string(channel) + " 0");
    }
    programs.push_back("program 0 0");
    EXPECT_EQ(Recorded(recorder), programs);  // 107 is not sent before the first compose
}

// Each row runs a new session on a new song, but the settings carry over from row to row. The
// third row expects the tempo and rhythm flags back at 1 after the second cleared them, which the
// constructor does.
TEST_F(SessionTest, ComposeAppliesThePanelTextsInOrder) {
    struct Case {
        const char* what;
        PanelTexts texts;
        std::array<std::int32_t, 5> tempoUnitFormKeyMode;
        std::array<std::int32_t, 4> randomTempoRhythmFormKey;
        int program;
    };
    const auto texts = [](auto change) {
        PanelTexts t;
        change(t);
        return t;
    };
    const Case cases[] = {
        {"start-up texts", PanelTexts{}, {90, 4, 7, 0, 0}, {1, 1, 1, 1}, 107},
        {"every item",
         texts([](PanelTexts& t) {
             t.tempo = "150BPM";
             t.rhythm = "超短节奏";
             t.instrument = "鸟鸣";
             t.form = "小令";
             t.key = "1=G";
         }),
         {150, 2, 7, 7, 0},
         {0, 0, 0, 0},
         123},
        {"mode overrides key",
         texts([](PanelTexts& t) {
             // The key alone would give offset 7, as in the row above. The mode is applied after
             // it and leaves offset 3 and mode 2.
             t.key = "1=G";
             t.mode = "双调";
             t.form = "五言律诗";
         }),
         {90, 4, 3, 3, 2},
         {1, 1, 0, 0},
         107},
        {"typed texts only clear the flags",
         texts([](PanelTexts& t) {
             // None of these match an item exactly: the rhythm has a trailing space and the key a
             // small c. The values therefore stay as they were, yet the four flags drop to 0,
             // unlike with the start-up texts.
             t.tempo = "95BPM";
             t.rhythm = "短节奏 ";
             t.instrument = "harp";
             t.form = "";
             t.key = "1=c";
             t.mode = "随机";
         }),
         {90, 4, 7, 0, 0},
         {0, 0, 0, 0},
         107},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        song.Write([](Song& fresh) {
            fresh = Song();
            // A form set by hand shows whether the texts left it alone: 7 survives the start-up
            // and typed texts, while 五言律诗 turns it into 3.
            fresh.form = 7;
        });
        // Cleared before construction so that index 17 below counts from this session's first
        // message.
        recorder.Clear();
        Construct();
        session->OnCompose(ReadPanelTexts(c.texts));
        clock.WaitForSleep(1);
        const Song s = song.Copy();
        EXPECT_EQ((std::array{s.tempo, s.noteUnit, s.form, s.keyOffset, s.mode}),
                  c.tempoUnitFormKeyMode);
        EXPECT_EQ((std::array{settings.randomTempo.load(), settings.randomRhythm.load(),
                              settings.randomForm.load(), settings.randomKey.load()}),
                  c.randomTempoRhythmFormKey);
        EXPECT_EQ(session->output().ChannelTable()[1], c.program);
        session.reset();
        // Indexes 0 to 16 are the constructor's 17 program changes, so 17 is the first message
        // caused by OnCompose: the melody program on channel 1.
        EXPECT_EQ(Recorded(recorder)[17], "program 1 " + std::to_string(c.program));
    }
}

TEST_F(SessionTest, PickedTempoAndRhythmTakeEffectAtOnceOnlyForSomeItems) {
    struct Case {
        bool tempo;  // else rhythm
        const char* text;
        std::int32_t value;  // tempo or note unit afterwards
        std::int32_t random;
    };
    // The order of rows matters, as each starts from the value the last one left. 150BPM clears
    // the flag but leaves 90, 120BPM changes the song to 120, and 随机 after 60BPM keeps 60 and sets
    // the flag again.
    const Case cases[] = {
        {true, "150BPM", 90, 0}, {true, "90BPM", 90, 0}, {true, "120BPM", 120, 0},
        {true, "60BPM", 60, 0},  {true, "随机", 60, 1},  {true, "200BPM", 60, 0},
        {false, "长节奏", 8, 0}, {false, "随机", 8, 1},  {false, "超短节奏", 2, 0},
        {false, "x", 2, 0},
    };
    Construct();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.tempo) {
            session->OnTempoChanged(ReadChoice(kTempoItems, c.text));
        } else {
            session->OnRhythmChanged(ReadChoice(kRhythmItems, c.text));
        }
        const Song s = song.Copy();
        EXPECT_EQ(c.tempo ? s.tempo : s.noteUnit, c.value);
        EXPECT_EQ(c.tempo ? settings.randomTempo.load() : settings.randomRhythm.load(), c.random);
    }
}

TEST_F(SessionTest, APoemsMelodiesFollowOneAnotherUntilItIsCleared) {
    PieceReadyTimes ready(clock);
    session = std::make_unique<Session>(song, settings, Recording(&clock, recorder, &ready));
    const SongPoem poem = QuatrainPoem({"22112", "11221", "11122", "22211"});
    const auto pieceAndPoem = [this] {
        // Number, form and fit are taken in one ReadPiece call, so they describe the same piece
        // even if the performer composes another one right afterwards.
        return song.ReadPiece([](const Song& s, const SongPoem& p) {
            return std::tuple{s.pieceNumber, s.form, PoemFitsPiece(s, p)};
        });
    };
    const std::int32_t before = song.Read([](const Song& s) { return s.pieceNumber; });

    ASSERT_TRUE(session->SetPoem(poem, ReadPanelTexts(PanelTexts{})));
    EXPECT_TRUE(session->HasPoem());
    EXPECT_EQ(pieceAndPoem(), std::tuple(before + 1, 1, true));  // composed before it plays
    clock.WaitForSleep(1);
    EXPECT_TRUE(session->performer().Running());

    // The jukebox composes the next melody for the same poem.
    clock.RunFree();
    while (ready.Times().empty()) {
        std::this_thread::sleep_for(1ms);
    }
    session->OnPause();
    const auto [number, form, fits] = pieceAndPoem();
    // Greater rather than equal to before + 2, because the free-running performer may have
    // composed more than one piece before the pause took hold.
    EXPECT_GT(number, before + 1);
    EXPECT_EQ(form, 1);
    EXPECT_TRUE(fits);

    session->ClearPoem();
    EXPECT_FALSE(session->HasPoem());
    EXPECT_FALSE(std::get<2>(pieceAndPoem()));
    // `ready` is a local of this test and is gone before TearDown runs, so leaving the reset to
    // TearDown would be too late.
    session.reset();  // before `ready`, which its performer tells
}

// The panel's 曲风 is kept for the pieces composed from patterns; a poem is
// sung by default, at ♩ = 63 while the tempo is random, and a singing piece
// keeps its sixteenths whatever rhythm is picked meanwhile.
TEST_F(SessionTest, TheStyleComboAndThePoemsStyle) {
    Construct();
    const auto withStyle = [](const char* text) {
        PanelTexts texts;
        texts.style = text;
        return ReadPanelTexts(texts);
    };
    struct Case {
        const char* text;
        std::int32_t style;
    };
    const Case cases[] = {{"歌唱", 1}, {"随机", 1}, {"曲风", 1}, {"古法", 0}, {"歌唱", 1}};
    for (const Case& c : cases) {
        session->OnCompose(withStyle(c.text));
        EXPECT_EQ(settings.style.load(), c.style) << c.text;
    }
    const SongPoem poem = QuatrainPoem({"22112", "11221", "11122", "22211"});
    const auto styleAndTempo = [this] {
        return song.Read([](const Song& s) { return std::pair(s.style, s.tempo); });
    };
    // The panel's 古法 goes into the settings as 0, while the song itself is still sung: the two
    // styles are kept apart.
    ASSERT_TRUE(session->SetPoem(poem, withStyle("古法")));
    EXPECT_EQ(styleAndTempo(), std::pair(SongStyle::kSinging, 63));
    EXPECT_EQ(settings.style.load(), 0);
    PanelTexts fixed;
    fixed.tempo = "100BPM";
    // 长节奏 stands for note unit 8. The sung piece ignores it and stays at 4; the classic one at the
    // end of the test takes it.
    fixed.rhythm = "长节奏";
    ASSERT_TRUE(session->SetPoem(poem, ReadPanelTexts(fixed)));
    EXPECT_EQ(styleAndTempo(), std::pair(SongStyle::kSinging, 100));
    const auto noteUnit = [this] { return song.Read([](const Song& s) { return s.noteUnit; }); };
    EXPECT_EQ(noteUnit(), 4);

    session->OnRhythmChanged(ReadChoice(kRhythmItems, "超短节奏"));
    EXPECT_EQ(noteUnit(), 4);
    EXPECT_EQ(settings.noteUnit.load(), 2);

    // The third argument overrides the sung default for this call. The unit becomes 8 from the
    // texts passed here, not the 2 picked just before.
    ASSERT_TRUE(session->SetPoem(poem, ReadPanelTexts(fixed), SongStyle::kClassic));
    EXPECT_EQ(styleAndTempo(), std::pair(SongStyle::kClassic, 100));
    EXPECT_EQ(noteUnit(), 8);
}

TEST_F(SessionTest, APoemTheRecordCannotHoldChangesNothing) {
    Construct();
    SongPoem tooLong = QuatrainPoem({"22112", "11221", "11122", "22211"});
    // Stretches one line to 14 syllables and leaves the rest a valid quatrain, so the refusal
    // comes from the length alone.
    tooLong.sections[0].lines[0].chars.resize(14, PoemSyllable{.text = "字"});
    const SongPoem cases[] = {SongPoem{}, tooLong};
    const std::vector<std::uint8_t> piece = song.Read([](const Song& s) { return EncodeSong(s); });
    for (const SongPoem& poem : cases) {
        EXPECT_FALSE(session->SetPoem(poem, ReadPanelTexts(PanelTexts{})));
        EXPECT_FALSE(session->HasPoem());
        EXPECT_EQ(song.Read([](const Song& s) { return EncodeSong(s); }), piece);
        EXPECT_FALSE(session->performer().Running());
    }
}

TEST_F(SessionTest, SettingAPoemKeepsTheLoopAsTicked) {
    Construct();
    session->OnCompose(ReadPanelTexts(PanelTexts{}));
    clock.WaitForSleep(1);
    session->OnLoopToggle(true);
    ASSERT_TRUE(session->SetPoem(QuatrainPoem({"22112", "11221", "11122", "22211"}),
                                 ReadPanelTexts(PanelTexts{})));
    // The restarted performer takes the command before its next note: a
    // chord's spread and one note are at most four sleeps.
    for (int i = 0; i < 8 && session->performer().looping() == 0; ++i) {
        // The count is read before Release. Read afterwards, it might already include the next
        // sleep, and the wait would then be for one more that nobody releases.
        const std::size_t begun = clock.SleepsBegun();
        clock.Release();
        clock.WaitForSleep(begun + 1);
    }
    EXPECT_EQ(session->performer().looping(), 1);
}

// 上一首: a piece played again replaces the song and its poem, starts at its
// first note with the melody's program sent, even before the first
// 作曲/继续, and the piece number goes on.
TEST_F(SessionTest, APieceFromTheHistoryPlaysFromItsStart) {
    Construct();
    PieceCopy earlier;
    earlier.poem = QuatrainPoem({"22112", "11221", "11122", "22211"});
    SeedSource seeds([] { return std::int64_t{1700000123}; });
    ASSERT_TRUE(GeneratePoemPiece(earlier.song, earlier.poem, seeds));
    earlier.song.pieceNumber = 3;
    const std::int32_t number = song.Read([](const Song& s) { return s.pieceNumber; });
    session->PlayPiece(earlier);
    EXPECT_TRUE(session->performer().Running());
    EXPECT_TRUE(session->HasPoem());
    const auto [file, pieceNumber] = song.ReadPiece(
        [](const Song& s, const SongPoem& p) { return std::pair(Saved(s, p), s.pieceNumber); });
    EXPECT_EQ(file, Saved(earlier.song, earlier.poem));
    EXPECT_EQ(pieceNumber, number);
    const auto firstMelodyNote = [&] {
        for (const std::string& line : Recorded(recorder)) {
            // The space after the 1 keeps channels 10 to 15 from matching.
            if (line.starts_with("on 1 ")) {
                return line;
            }
        }
        return std::string();
    };
    while (firstMelodyNote().empty()) {
        const std::size_t begun = clock.SleepsBegun();
        clock.Release();
        clock.WaitForSleep(begun + 1);
    }
    PiecePosition start = StartOfPiece(earlier.song);
    // The expected note is worked out from the earlier piece's own timeline, so a start anywhere
    // but at its beginning would normally show as a different note or velocity.
    const TimelineStep first = NextStep(earlier.song, start);
    EXPECT_EQ(firstMelodyNote(),
              "on 1 " + std::to_string(first.note) + " " + std::to_string(first.velocity));
    // The program went out before that note.
    const std::vector<std::string> sent = Recorded(recorder);
    const auto program = std::find(sent.begin(), sent.end(), "program 1 107");
    // If the program was never sent, find returns end, which is not before the note, so the check
    // fails in that case too.
    EXPECT_LT(program, std::find(sent.begin(), sent.end(), firstMelodyNote()));
}

// Under AddressSanitizer this also proves the performer never touches the
// session after it has gone.
TEST(SessionStop, DestroyingTheSessionWhileANoteSoundsSwitchesEverythingOff) {
    MidiRecorder recorder;
    SharedSong song;
    Settings settings;
    song.Write([](Song& s) {
        SetPiece(s, {{{{1, 100000, 100, 1}}}});  // a note of over an hour
        s.tempo = 90;
    });
    auto session = std::make_unique<Session>(song, settings, Recording(nullptr, recorder));
    session->OnCompose(ReadPanelTexts(PanelTexts{}));
    // 18 is the constructor's 17 messages plus the melody program; the 4 are three chord notes and
    // one melody note. Waiting for all of them makes sure the long note is sounding when the
    // session is destroyed.
    while (recorder.Count() < 18 + 4) {  // construction, program, chord and melody
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(session->performer().Running());
    session.reset();
    std::vector<std::string> played;
    const auto entries = recorder.Entries();
    for (std::size_t i = 18; i < entries.size(); ++i) {
        played.push_back(Describe(entries[i]));
    }
    // The four notes are switched off by the destructor, melody first and then the chord, long
    // before their written end.
    EXPECT_EQ(played,
              (std::vector<std::string>{"on 2 48 80", "on 2 52 80", "on 2 55 80", "on 1 60 100",
                                        "off 1 60", "off 2 48", "off 2 52", "off 2 55"}));
    EXPECT_EQ(song.Read([](const Song& s) { return s.currentChord; }), 0);
}

}  // namespace
}  // namespace sonvale::testing
