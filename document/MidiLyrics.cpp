#include "document/MidiLyrics.h"

#include "document/MidiFile.h"

namespace sonvale {

std::vector<std::string> SungSyllables(const Song& song, const SongPoem& poem) {
    std::vector<std::string> syllables;
    if (!PoemFitsPiece(song, poem)) {
        return syllables;
    }
    for (const SongPoemSection& section : poem.sections) {
        for (const PoemVerse& line : section.lines) {
            for (const PoemSyllable& c : line.chars) {
                syllables.push_back(c.text);
            }
        }
    }
    return syllables;
}

std::vector<std::uint8_t> EncodeMidiFileWithLyrics(const Song& song, const SongPoem& poem,
                                                   std::uint8_t melodyProgram) {
    return EncodeMidiFile(song, melodyProgram, SungSyllables(song, poem));
}

}  // namespace sonvale
