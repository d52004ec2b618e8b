#pragma once

#include <atomic>

namespace sonvale {

class MidiOutput;

// One channel of a MIDI output with the program set on it. The first voice
// opens the output; destroying any voice closes it (a later voice opens it
// again), so its owner's voices go before the output does.
class MidiVoice {
  public:
    // Takes the first free channel of `output` (channel 0, shared, when none
    // is free) and sets program 0 on it.
    explicit MidiVoice(MidiOutput& output);
    ~MidiVoice();
    MidiVoice(const MidiVoice&) = delete;
    MidiVoice& operator=(const MidiVoice&) = delete;

    // Velocity above 0 switches `note` on (above 127 as 127); 0 or below
    // switches it off.
    void SendNote(int note, int velocity);

    // Stores `program`, records it in the channel table and sends a program
    // change.
    void SetProgram(int program);

    // Sets the program without sending it: the next SetProgram sends it.
    void PresetProgram(int program) { program_.store(program); }

    MidiOutput& output() const { return output_; }
    int channel() const { return channel_; }
    // The user-interface thread may set it while the performer plays.
    int program() const { return program_.load(); }

  private:
    MidiOutput& output_;
    int channel_ = 0;  // fixed at construction
    std::atomic<int> program_{0};
};

}  // namespace sonvale
