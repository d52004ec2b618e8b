#include "document/MidiLyrics.h"

#include "document/MidiFile.h"

namespace sonvale {

std::vector<std::uint8_t> EncodeMidiFileWithLyrics(const Song& song, const SongPoem& poem,
                                                   std::uint8_t melodyProgram) {
    return EncodeMidiFile(song, melodyProgram, SungSyllables(song, poem));
}

}  // namespace sonvale
