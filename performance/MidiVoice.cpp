#include "performance/MidiVoice.h"

#include "performance/MidiMessages.h"
#include "performance/MidiService.h"

namespace sonvale {

MidiVoice::MidiVoice() {
    if (MidiServiceSnapshot().midiOpen == 0) {
        OpenMidiOutput();
    }
    channel = TakeMidiChannel();
    SetChannelProgram(channel, program.load());
    PostMidiMessage(PackProgramChange(channel, program.load()));
}

MidiVoice::~MidiVoice() {
    CloseMidiOutput();
    FreeMidiChannel(channel);
}

bool MidiVoice::SendNote(int note, int velocity) {
    if (!enabled) {
        return false;
    }
    if (velocity > 0) {
        PostMidiMessage(PackNoteOn(channel, note, velocity));
    } else if (velocity == 0) {
        PostMidiMessage(PackNoteOff(channel, note));
    } else {
        SetProgram(note);
    }
    return true;
}

void MidiVoice::SetProgram(int newProgram) {
    if (!enabled) {
        return;
    }
    program.store(newProgram);
    SetChannelProgram(channel, newProgram);
    PostMidiMessage(PackProgramChange(channel, newProgram));
}

}  // namespace sonvale
