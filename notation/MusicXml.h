#pragma once

#include <string>

namespace sonvale {

struct Score;
struct Song;
struct SongPoem;

// The instrument the melody plays on: it names the part.
struct MusicXmlInstrument {
    std::string name = "旋律";
    int program = -1;  // General MIDI, 0-based; below 0 for none
    int channel = 1;   // 1..16
};

// The score as a MusicXML 4.0 partwise score: the poem's title (else the
// piece's) and poet, 吟律坊 as composer, one part named after its instrument,
// the key's signature, a metronome mark of the speed it really plays at (the
// ♩=N of the printed score), a chord symbol where the accompaniment changes,
// and each syllable's character as its lyric. The bars are those of BarsOf:
// a singing piece in its metre with notes tied across bar lines and melisma
// under a slur, a classic piece one bar per verse line with each changed
// signature shown. One time unit is one division, so every length, however
// odd, is exact.
std::string WriteMusicXml(const Score& score, const MusicXmlInstrument& instrument = {});

// The piece's score with the poem's characters as its lyrics, when the poem
// fits it: the MusicXML export.
std::string WriteMusicXml(const Song& song, const SongPoem& poem,
                          const MusicXmlInstrument& instrument = {});

}  // namespace sonvale
