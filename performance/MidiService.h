#pragma once

#include <array>

#include "performance/MessageQueue.h"
#include "performance/MidiDevice.h"
#include "performance/MidiMessages.h"

namespace sonvale {

// The one MIDI output service of the process: a thread that alone drives
// device 0 and hands it every UM_SEND posted to it.

// Chooses what the next OpenMidiOutput opens as device 0; the default is the
// FluidSynth synthesizer with the soundfont found by FindSoundfont("").
void SetMidiDeviceFactory(MidiDeviceFactory factory);

// Starts the service thread and opens device 0. A device that fails to open
// leaves the service open but silent, after one line on stderr. False only
// when the thread cannot be started.
bool OpenMidiOutput();

// Posts UM_QUIT, lets the thread hand on what was queued ahead of it, then
// closes the device. Does nothing when the service is closed.
void CloseMidiOutput();

// The service thread's procedure.
int MidiThreadProc(Event& started);

// Posts one packed short message to the service; lost when it is closed.
void PostMidiMessage(std::uint32_t packed);

// A consistent copy of the service's state.
struct MidiServiceState {
    int midiOpen = 0;
    ThreadId midiThreadId = kNoThread;
    std::array<int, kChannelCount> channelTable{};  // -1 free, else the holder's program
};
MidiServiceState MidiServiceSnapshot();

// Channel bookkeeping for MidiVoice.
int TakeMidiChannel();  // the first free channel, else 0 (shared)
void SetChannelProgram(int channel, int program);
void FreeMidiChannel(int channel);

}  // namespace sonvale
