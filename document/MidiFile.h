#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Song.h"

namespace sonvale {

// Ticks per quarter note: one tick is one time unit of the piece. In a classic
// piece a beat lasts 20 units (a unit is 3000 / tempo ms), in a singing one 4
// (a unit is a sixteenth, ♩ = tempo). Very slow tempi use 5 and 1, since the
// tempo event cannot hold more than 2^24 - 1 microseconds per quarter note.
std::uint16_t MidiFileDivision(const Song& song);

// A Standard MIDI File of format 1: a tempo track with the tempo, a singing
// piece's metre, the key signature and the piece's name, then the melody
// track (channel 1, program `melodyProgram`) and the chord track (channel 2,
// program 0). `lyrics` hold one entry per melody note in time order, sounding
// or not; each goes as a lyric event (FF 05) just before its note's note-on.
// An empty one, or one of a note that does not sound, leaves none.
std::vector<std::uint8_t> EncodeMidiFile(const Song& song, std::uint8_t melodyProgram,
                                         std::span<const std::string> lyrics = {});

}  // namespace sonvale
