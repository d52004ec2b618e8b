/*
 * Turns notes and program changes into packed messages posted to an output whose channel table
 * records the program.
 */
#include "performance/MidiVoice.h"

#include "performance/MidiMessages.h"
#include "performance/MidiOutput.h"

namespace sonvale {

MidiVoice::MidiVoice(MidiOutput& output) : output_(output) {
    // Opened first, since a post to a closed output is lost.
    output_.Open();
    channel_ = output_.TakeChannel();
    output_.SetChannelProgram(channel_, program_.load());
    output_.Post(PackProgramChange(channel_, program_.load()));
}

MidiVoice::~MidiVoice() {
    // Close waits for the queued messages to be handed on, so the channel is freed only after
    // them.
    output_.Close();
    output_.FreeChannel(channel_);
}

void MidiVoice::SendNote(int note, int velocity) {
    output_.Post(velocity > 0 ? PackNoteOn(channel_, note, velocity) : PackNoteOff(channel_, note));
}

void MidiVoice::SetProgram(int program) {
    program_.store(program);
    output_.SetChannelProgram(channel_, program);
    output_.Post(PackProgramChange(channel_, program));
}

}  // namespace sonvale
