#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/Song.h"

namespace sonvale::test {

struct Note {
    int pitch;  // as drawn: degree, +16 an octave up, -16 an octave down
    std::int32_t duration;
};
using Line = std::vector<Note>;  // in the order heard
using Section = std::vector<Line>;

// A song with C major, form 2, tempo 90 and the given unit. Notes are stored in
// slots from noteCount - 1 (first heard) down to 0.
inline Song MakeSong(const std::vector<Section>& sections, std::int32_t noteUnit = 4) {
    Song song;
    song.keyOffset = 0;
    song.form = 2;
    song.tempo = 90;
    song.noteUnit = noteUnit;
    song.sectionCount = static_cast<std::int32_t>(sections.size());
    for (std::size_t s = 0; s < sections.size(); ++s) {
        song.lineCount[s] = static_cast<std::int32_t>(sections[s].size());
        for (std::size_t l = 0; l < sections[s].size(); ++l) {
            const Line& line = sections[s][l];
            song.noteCount[s][l] = static_cast<std::int32_t>(line.size());
            for (std::size_t i = 0; i < line.size(); ++i) {
                const std::size_t slot = line.size() - 1 - i;
                song.pitch[s][l][slot] = static_cast<std::uint16_t>(line[i].pitch);
                song.duration[s][l][slot] = line[i].duration;
            }
        }
    }
    return song;
}

// The same as a singing piece in a metre of `beatsPerBar` quarters whose
// lines start `pickup` sixteenths before a bar line, at ♩ = 63; `melisma`
// lists the notes (in slot numbers) sung on the syllable before them.
inline Song MakeSungSong(const std::vector<Section>& sections, std::int32_t beatsPerBar,
                         std::int32_t pickup, std::initializer_list<int> melisma = {}) {
    Song song = MakeSong(sections);
    song.style = SongStyle::kSinging;
    song.beatsPerBar = beatsPerBar;
    song.pickup = pickup;
    song.tempo = 63;
    for (const int slot : melisma) {
        song.melisma[0][0][slot] = 1;
    }
    return song;
}

}  // namespace sonvale::test
