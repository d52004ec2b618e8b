/*
 * Flattens a score or a poem into one string per note, so that an entry's position alone ties it
 * to its note; both walks push an empty string where a note has no character, rather than skip it.
 * The poem's list goes straight on to the MIDI encoder.
 */
#include "document/MidiLyrics.h"

#include "document/MidiFile.h"
#include "score/Text.h"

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

std::vector<std::string> LyricsBySyllable(const Song& song, const SongPoem& poem) {
    std::vector<std::string> lyrics;
    // Checked first because the loops below index the poem by the song's counts, with no bounds
    // check of their own.
    if (!PoemFitsPiece(song, poem)) {
        return lyrics;
    }
    for (int s = 0; s < song.sectionCount; ++s) {
        for (int l = 0; l < song.lineCount[s]; ++l) {
            const auto& chars =
                poem.sections[static_cast<std::size_t>(s)].lines[static_cast<std::size_t>(l)].chars;
            int slots[kMaxNotes];
            const int count = SyllableSlots(song, s, l, slots);
            int next = 0;
            // The slots must come in falling order, since next moves on only when its slot is met.
            // With five notes and slots 4, 2, 1 the entries are character 0, empty, character 1,
            // character 2, empty.
            for (int n = song.noteCount[s][l] - 1; n >= 0; --n) {
                const bool syllable = next < count && slots[next] == n;
                // Cleaned as the score cleans it: a lyric holds no control character.
                lyrics.push_back(syllable ? CleanText(chars[static_cast<std::size_t>(next++)].text)
                                          : std::string());
            }
        }
    }
    return lyrics;
}

std::vector<std::uint8_t> EncodeMidiFileWithLyrics(const Song& song, const SongPoem& poem,
                                                   std::uint8_t melodyProgram) {
    return EncodeMidiFile(song, melodyProgram, LyricsBySyllable(song, poem));
}

}  // namespace sonvale
