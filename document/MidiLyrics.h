#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Song.h"
#include "engine/SongPoem.h"

namespace sonvale {

// The poem's characters in the order they are sung: section, line, then the
// notes from the highest slot down; "" where the poem has no character.
std::vector<std::string> SungSyllables(const Song& song, const SongPoem& poem);

// Puts one lyric event (FF 05, UTF-8) at each note-on of the melody track, the
// second track of a file EncodeMidiFile wrote, in order, with the syllables
// of SungSyllables. The other tracks and the events' times are unchanged; a
// file without a poem is returned as it is.
std::vector<std::uint8_t> AddMidiLyrics(const std::vector<std::uint8_t>& midi, const Song& song,
                                        const SongPoem& poem);

// EncodeMidiFile with the poem's lyrics.
std::vector<std::uint8_t> EncodeMidiFileWithLyrics(const Song& song, const SongPoem& poem,
                                                   std::uint8_t melodyProgram);

}  // namespace sonvale
