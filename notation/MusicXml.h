#pragma once

#include <string>

namespace sonvale {

struct Score;
struct Song;
struct SongPoem;

// The score as a MusicXML 4.0 partwise score: one part, one measure per verse
// line, the key's signature, a metronome mark of the speed it really plays at,
// a chord symbol where the accompaniment changes, and each note's character
// as its lyric. A beat (a short note, noteUnit time units) is a sixteenth, and
// one time unit is one division of a sixteenth, so every length, however odd,
// is exact.
std::string WriteMusicXml(const Score& score);

// The piece's score with the poem's characters as its lyrics, when the poem
// fits it: the MusicXML export.
std::string WriteMusicXml(const Song& song, const SongPoem& poem);

}  // namespace sonvale
