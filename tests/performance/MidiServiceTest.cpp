/*
 * Tests the MIDI output as a service shared by the whole process: voices are built without naming
 * an output, and the state is read through MidiServiceSnapshot. The first voice opens the service,
 * and destroying any voice closes it for the others too. Tests call CloseMidiOutput before
 * comparing the recorded messages.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "PerformanceFixtures.h"
#include "performance/MidiMessages.h"
#include "performance/MidiService.h"
#include "performance/MidiVoice.h"

namespace sonvale::testing {
namespace {

TEST(MidiMessages, PackedValues) {
    struct Case {
        std::uint32_t packed;
        std::uint32_t expected;
    };
    // Byte order from the lowest is status, note, velocity. PackProgramChange has just two bytes:
    // 0xC0 + 1 is 0xC1, and 107 is 0x6B.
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

using MidiService = ServiceFixture;

TEST_F(MidiService, SendNoteTurnsVelocityIntoTheMessageKind) {
    MidiVoice voice;
    EXPECT_TRUE(voice.SendNote(67, 90));
    EXPECT_TRUE(voice.SendNote(60, 200));
    EXPECT_TRUE(voice.SendNote(67, 0));
    // A velocity of -1 makes the first argument a program number instead of a note.
    EXPECT_TRUE(voice.SendNote(107, -1));  // a program change
    EXPECT_EQ(voice.program.load(), 107);
    EXPECT_EQ(MidiServiceSnapshot().channelTable[0], 107);
    // A disabled voice refuses notes and ignores SetProgram, so neither call below shows up in the
    // recorded list.
    voice.enabled = 0;
    EXPECT_FALSE(voice.SendNote(60, 90));
    voice.SetProgram(5);
    EXPECT_EQ(voice.program.load(), 107);
    CloseMidiOutput();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"program 0 0", "on 0 67 90", "on 0 60 127",
                                                    "off 0 67", "program 0 107"}));
}

TEST_F(MidiService, VoicesTakeChannelsInOrderAndAnyDestroyedVoiceClosesTheService) {
    int opens = 0;
    SetMidiDeviceFactory([&](std::string& problem) {
        ++opens;
        return recorder.Factory()(problem);
    });
    std::vector<std::unique_ptr<MidiVoice>> voices;
    for (int i = 0; i < 17; ++i) {
        voices.push_back(std::make_unique<MidiVoice>());
    }
    // Checked without waiting: the device has been opened by the time the voices are built.
    EXPECT_EQ(opens, 1);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(voices[static_cast<std::size_t>(i)]->channel, i);
    }
    EXPECT_EQ(voices[16]->channel, 0);  // none free: shares channel 0
    // A snapshot is a copy and does not follow later changes, so a new one is taken after the
    // voice is destroyed.
    const MidiServiceState open = MidiServiceSnapshot();
    EXPECT_EQ(open.midiOpen, 1);
    EXPECT_EQ(open.channelTable, (std::array<int, 16>{}));

    voices[5].reset();
    const MidiServiceState closed = MidiServiceSnapshot();
    // One destroyed voice is enough to close the service, though 16 others remain.
    EXPECT_EQ(closed.midiOpen, 0);
    EXPECT_EQ(closed.channelTable[5], -1);
    EXPECT_EQ(recorder.Count(), 17u);
    // True means only that the voice is enabled and took the note, not that a device received it.
    EXPECT_TRUE(voices[1]->SendNote(60, 90));  // posted to the ended thread: lost
    CloseMidiOutput();                         // closing again does nothing
    EXPECT_EQ(recorder.Count(), 17u);

    MidiVoice late;  // opens the service again and takes the freed channel
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(late.channel, 5);
    EXPECT_EQ(MidiServiceSnapshot().midiOpen, 1);
    voices.clear();
    // Clearing the vector also frees channel 0, which voices 0 and 16 shared.
    EXPECT_EQ(MidiServiceSnapshot().channelTable[0], -1);
}

}  // namespace
}  // namespace sonvale::testing
