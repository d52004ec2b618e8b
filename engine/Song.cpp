/*
 * Turns stored pitches into MIDI notes and finds the slots of a line that take a character. Both
 * depend on the song's style: a singing piece packs an octave mark above the degree and skips
 * rests and melisma notes when counting syllables, while a classic one does neither.
 */
#include "engine/Song.h"

#include <algorithm>

#include "engine/Random.h"

namespace sonvale {

Song::Song() : form(NextRandom() % 7 + 1) {}

std::int32_t DegreeToMidiNote(const Song& song, std::uint32_t degree) {
    std::int32_t octave = 0;
    if (song.style == SongStyle::kSinging) {
        // The bits above the degree are a signed octave mark.
        const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(degree));
        // The shift keeps the sign: 0xFFF5 is -11, which gives octave -1 and degree 5, so 67 - 12
        // = 55 before the key offset.
        octave = value >> 4;
        degree = static_cast<std::uint32_t>(value & 15);
        if (degree == 0 || octave < -1 || octave > 1) {
            return 0;
        }
    }
    switch (degree) {
        case 1:
            return 60 + 12 * octave + song.keyOffset;
        case 2:
            return 62 + 12 * octave + song.keyOffset;
        case 3:
            return 64 + 12 * octave + song.keyOffset;
        case 5:
            return 67 + 12 * octave + song.keyOffset;
        case 6:
            return 69 + 12 * octave + song.keyOffset;
        default:
            return 0;
    }
}

int SyllableSlots(const Song& song, int section, int line, int slots[kMaxNotes]) {
    if (section < 0 || section >= kMaxSections || line < 0 || line >= kMaxLines) {
        return 0;
    }
    // Clamped so that a bad count in the record can't run past the arrays.
    const int k = std::clamp(song.noteCount[section][line], 0, kMaxNotes);
    const bool singing = song.style == SongStyle::kSinging;
    int count = 0;
    // Slot 0 sounds last, so counting down gives time order.
    for (int n = k - 1; n >= 0; --n) {
        const bool rest = (song.pitch[section][line][n] & 15) == 0;
        if (!singing || (!rest && song.melisma[section][line][n] == 0)) {
            slots[count++] = n;
        }
    }
    return count;
}

int SyllableCount(const Song& song, int section, int line) {
    int slots[kMaxNotes];
    return SyllableSlots(song, section, line, slots);
}

}  // namespace sonvale
