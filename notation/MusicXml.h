#pragma once

#include <string>
#include <vector>

namespace sonvale {

struct Song;
struct SongPoem;

// Words to sing, one syllable per note in the order heard (section, line,
// then the note); an empty string leaves that note without a syllable.
struct MusicXmlLyrics {
    std::vector<std::string> syllables;  // UTF-8
};

// The piece as a MusicXML 4.0 partwise score: one part, one measure per verse
// line, the key's signature, a metronome mark of the speed it really plays at,
// and a chord symbol where the accompaniment changes. A short note (noteUnit
// time units) is a sixteenth, and one time unit is one division of a
// sixteenth, so every length, however odd, is exact.
std::string WriteMusicXml(const Song& song, const MusicXmlLyrics* lyrics = nullptr);

// The piece's score with the poem's characters as its lyrics (SungSyllables),
// when the poem fits it: the MusicXML export.
std::string WriteMusicXml(const Song& song, const SongPoem& poem);

}  // namespace sonvale
