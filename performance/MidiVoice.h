#pragma once

#include <atomic>

namespace sonvale {

// One MIDI channel of the output service with the program set on it.
// Constructing the first voice opens the service; destroying any voice closes
// it (a later voice opens it again).
struct MidiVoice {
    MidiVoice();
    ~MidiVoice();
    MidiVoice(const MidiVoice&) = delete;
    MidiVoice& operator=(const MidiVoice&) = delete;

    // Velocity above 0 switches `note` on (velocities above 127 as 127), 0
    // switches it off, below 0 sets `note` as the program. False, sending
    // nothing, when the voice is not enabled.
    bool SendNote(int note, int velocity);

    // Stores `program`, records it in the channel table and sends a program
    // change; nothing when the voice is not enabled.
    void SetProgram(int program);

    int enabled = 1;  // nothing clears it; 0 silences the voice
    int channel = 0;  // 0..15, fixed at construction
    // The user-interface thread may set it while the performer plays.
    std::atomic<int> program{0};
};

}  // namespace sonvale
