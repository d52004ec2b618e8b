#include "document/MidiLyrics.h"

#include "document/MidiFile.h"

namespace sonvale {

std::vector<std::string> SungSyllables(const Score& score) {
    std::vector<std::string> syllables;
    for (const ScoreSection& section : score.sections) {
        for (const ScoreLine& line : section.lines) {
            for (const ScoreNote& note : line.notes) {
                syllables.push_back(note.lyric ? note.lyric->text : std::string());
            }
        }
    }
    return syllables;
}

std::vector<std::uint8_t> EncodeMidiFileWithLyrics(const Song& song, const SongPoem& poem,
                                                   std::uint8_t melodyProgram) {
    return EncodeMidiFile(song, melodyProgram, SungSyllables(MakeScore(song, &poem)));
}

}  // namespace sonvale
