/*
 * Tests MidiOutput, which passes packed messages to a device on a thread of its own, and
 * MidiVoice, which claims a channel and posts through the output. Building a voice opens the
 * output and posts a program change; destroying one frees its channel and closes the output. A
 * recorder stands in for the device, so tests close the output first, which lets queued messages
 * through, and then compare what arrived. WaitUntilServing is used where a test depends on the
 * device having been opened.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <future>
#include <memory>
#include <vector>

#include "PerformanceFixtures.h"
#include "performance/MidiMessages.h"
#include "performance/MidiOutput.h"
#include "performance/MidiVoice.h"

namespace sonvale::testing {
namespace {

TEST(MidiMessages, PackedValues) {
    struct Case {
        std::uint32_t packed;
        std::uint32_t expected;
    };
    // The status is the low byte, then the note, then the velocity. The parts are added, not
    // combined by OR: note 300 is 0x12C and reaches into the velocity's byte, so 0x12C00 + 0x10000
    // + 0x91 gives 0x22C91, where OR would give 0x12C91.
    const Case cases[] = {
        {PackNoteOn(1, 67, 90), 0x5A4391},   // status 0x91, data 67 and 90
        {PackNoteOn(0, 60, 200), 0x7F3C90},  // velocity above 127 goes out as 127
        {PackNoteOn(15, 60, 127), 0x7F3C9F},
        {PackNoteOff(2, 57), 0x003982},  // velocity byte 0
        {PackProgramChange(1, 107), 0x6BC1},
        {PackNoteOn(1, 300, 1), 0x22C91},  // the note is neither checked nor masked
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.packed, c.expected) << std::hex << c.expected;
    }
}

// An output with a recorder for its device, stamped on a virtual clock.
class MidiOutputTest : public ::testing::Test {
  protected:
    // Replaces the output of an earlier call, so a reference returned before is no longer valid.
    MidiOutput& NewOutput(MidiDeviceFactory factory) {
        output = std::make_unique<MidiOutput>(std::move(factory), timebase);
        return *output;
    }

    // The order matters: timebase is built on clock, and output, declared last, is destroyed
    // first, while the clock, timebase and recorder it works with still exist.
    VirtualClock clock;
    Timebase timebase{clock};
    MidiRecorder recorder;
    std::unique_ptr<MidiOutput> output;
};

TEST_F(MidiOutputTest, SendNoteTurnsVelocityIntoTheMessageKind) {
    MidiOutput& midi = NewOutput(recorder.Factory());
    MidiVoice voice(midi);
    voice.SendNote(67, 90);
    voice.SendNote(60, 200);
    voice.SendNote(67, 0);
    voice.SendNote(64, -5);  // no velocity to sound: off
    voice.SetProgram(107);
    EXPECT_EQ(voice.program(), 107);
    EXPECT_EQ(midi.ChannelTable()[0], 107);
    // Delivers what is still queued; reading the recorder before this could miss the last
    // messages.
    midi.Close();
    EXPECT_EQ(Recorded(recorder),
              (std::vector<std::string>{"program 0 0", "on 0 67 90", "on 0 60 127", "off 0 67",
                                        "off 0 64", "program 0 107"}));
}

TEST_F(MidiOutputTest, VoicesTakeChannelsInOrderAndAnyDestroyedVoiceClosesTheOutput) {
    // Atomic because the factory runs on the output's thread while the test reads the count.
    std::atomic<int> opens = 0;
    MidiOutput& midi = NewOutput([&](std::string& problem) {
        ++opens;
        return recorder.Factory()(problem);
    });
    std::vector<std::unique_ptr<MidiVoice>> voices;
    for (int i = 0; i < 17; ++i) {
        voices.push_back(std::make_unique<MidiVoice>(midi));
    }
    midi.WaitUntilServing({});
    EXPECT_EQ(opens, 1);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(voices[static_cast<std::size_t>(i)]->channel(), i);
    }
    EXPECT_EQ(voices[16]->channel(), 0);  // none free: shares channel 0
    EXPECT_TRUE(midi.IsOpen());
    // The table holds the program of each taken channel, here 0 throughout, and -1 for a free one.
    EXPECT_EQ(midi.ChannelTable(), (std::array<int, 16>{}));

    voices[5].reset();
    EXPECT_FALSE(midi.IsOpen());
    EXPECT_EQ(midi.ChannelTable()[5], -1);
    // One program change for each of the 17 voices, the one sharing channel 0 included.
    EXPECT_EQ(recorder.Count(), 17u);
    voices[1]->SendNote(60, 90);  // the output is closed: lost
    midi.Close();                 // closing again does nothing
    EXPECT_EQ(recorder.Count(), 17u);

    MidiVoice late(midi);  // opens the output again and takes the freed channel
    midi.WaitUntilServing({});
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(late.channel(), 5);
    EXPECT_TRUE(midi.IsOpen());
    voices.clear();
    // Both voices on channel 0 are gone by now, while late still holds channel 5.
    EXPECT_EQ(midi.ChannelTable()[0], -1);
}

TEST_F(MidiOutputTest, PostsCarryTheTimeAndOrderOfTheTimebase) {
    MidiOutput& midi = NewOutput(recorder.Factory());
    midi.Open();
    // Takes one serial itself, so the two posts get the next two. No voice is made here, since its
    // program change would add an entry.
    const Stamp before = timebase.Next();
    midi.Post(PackNoteOn(0, 60, 90));
    clock.Sleep(250, std::stop_token());
    midi.Post(PackNoteOff(0, 60));
    midi.Close();
    const auto entries = recorder.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].event.postedMs, 0);
    EXPECT_EQ(entries[1].event.postedMs, 250);
    EXPECT_EQ(entries[0].event.serial, before.serial + 1);
    EXPECT_EQ(entries[1].event.serial, before.serial + 2);
}

TEST_F(MidiOutputTest, ADeviceThatFailsToOpenLeavesItSilent) {
    MidiOutput& midi = NewOutput([](std::string& problem) -> std::unique_ptr<MidiDevice> {
        problem = "no device here";
        return nullptr;
    });
    ::testing::internal::CaptureStderr();
    MidiVoice voice(midi);
    voice.SendNote(60, 90);
    EXPECT_TRUE(midi.WaitUntilServing({}));
    // A failed device still counts as open and serving: messages are accepted and go nowhere, and
    // the reason is printed once.
    EXPECT_TRUE(midi.IsOpen());
    midi.Close();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "sonvale: no device here\n");
}

// The device opens on the output's thread: whoever opens the output goes on at
// once, and what it posts meanwhile reaches the device, in order, once it is open.
TEST_F(MidiOutputTest, OpeningDoesNotWaitForTheDeviceAndLosesNothingPostedMeanwhile) {
    std::promise<void> letOpen;
    std::atomic<bool> keptWaiting = false;
    // If building the voice waited for the device, set_value would never be reached; the limit of
    // 5 s turns that deadlock into a failed check. share() keeps the lambda copyable, which a
    // captured std::future would not.
    MidiOutput& midi = NewOutput([&, opened = letOpen.get_future().share()](std::string& problem) {
        keptWaiting = opened.wait_for(5s) == std::future_status::timeout;
        return recorder.Factory()(problem);
    });
    MidiVoice voice(midi);
    voice.SendNote(60, 90);
    voice.SendNote(60, 0);
    std::stop_source given;
    // With a stop already requested the wait returns at once instead of blocking on a device that
    // is held back until set_value.
    given.request_stop();
    EXPECT_FALSE(midi.WaitUntilServing(given.get_token()));  // still opening
    letOpen.set_value();
    EXPECT_TRUE(midi.WaitUntilServing({}));
    voice.SendNote(62, 90);
    midi.Close();
    EXPECT_FALSE(keptWaiting);
    EXPECT_EQ(Recorded(recorder),
              (std::vector<std::string>{"program 0 0", "on 0 60 90", "off 0 60", "on 0 62 90"}));
    EXPECT_TRUE(midi.WaitUntilServing(given.get_token()));  // closed: nothing to wait for
}

}  // namespace
}  // namespace sonvale::testing
