#pragma once

#include <cstdint>
#include <string>

namespace sonvale {

// How a key's notes are named: the tonic as a letter (0 = C … 6 = B) with its
// alteration, and the key signature in fifths (flats below 0). Keys are
// spelled as songbooks name them: ♭D, ♭E, ♭A, ♭B, and #F.
struct KeySpelling {
    int letter;
    int alter;
    int fifths;
};

// Any key offset, taken modulo 12 (only a hand-made record has one outside 0..11).
KeySpelling SpellKey(std::int32_t keyOffset);

struct SpelledPitch {
    char step;   // C … B
    int alter;   // -1 flat, 1 sharp
    int octave;  // scientific: middle C is in octave 4
};

// Degree 1..7 in octave -1..1 of the key; false for anything else (0 is the
// rest of numbered notation) or a note past MIDI's range.
bool SpellPitch(int degree, int octave, std::int32_t keyOffset, SpelledPitch& out);

// The triads on the major scale's degrees 1..7, as chord symbols name them:
// C, Dm, Em, F, G, Am, Bdim in C; E♭, Fm … in ♭E. Empty outside 1..7.
std::string ChordName(int degree, std::int32_t keyOffset);

// "major", "minor" or "diminished", MusicXML's kinds of those triads.
const char* ChordKind(int degree);

}  // namespace sonvale
