#include "document/MidiLyrics.h"

#include "document/MidiFile.h"
#include "engine/Composer.h"

namespace sonvale {

std::vector<std::string> SungSyllables(const Song& song, const SongPoem& poem) {
    std::vector<std::string> syllables;
    for (int s = 0; s < song.sectionCount && s < kMaxSections; ++s) {
        for (int l = 0; l < song.lineCount[s] && l < kMaxLines; ++l) {
            const int k = song.noteCount[s][l];
            for (int n = k - 1; n >= 0; --n) {
                if (n >= kMaxNotes) {
                    continue;
                }
                std::string text;
                const auto si = static_cast<std::size_t>(s);
                const auto li = static_cast<std::size_t>(l);
                const auto i = static_cast<std::size_t>(k - 1 - n);
                if (si < poem.sections.size() && li < poem.sections[si].lines.size() &&
                    i < poem.sections[si].lines[li].chars.size()) {
                    text = poem.sections[si].lines[li].chars[i].text;
                }
                syllables.push_back(std::move(text));
            }
        }
    }
    return syllables;
}

std::vector<std::uint8_t> EncodeMidiFileWithLyrics(const Song& song, const SongPoem& poem,
                                                   std::uint8_t melodyProgram) {
    if (poem.empty() || !PoemFitsPiece(song, poem)) {
        return EncodeMidiFile(song, melodyProgram);
    }
    return EncodeMidiFile(song, melodyProgram, SungSyllables(song, poem));
}

}  // namespace sonvale
