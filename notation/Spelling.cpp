#include "notation/Spelling.h"

namespace sonvale {

namespace {

// Semitones of the major scale's degrees 1..7 above the tonic, and of the
// natural letters C D E F G A B above C: the same steps.
constexpr int kScaleSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr char kLetters[] = "CDEFGAB";

constexpr KeySpelling kKeys[12] = {{0, 0, 0},   {1, -1, -5}, {1, 0, 2},   {2, -1, -3},
                                   {2, 0, 4},   {3, 0, -1},  {3, 1, 6},   {4, 0, 1},
                                   {5, -1, -4}, {5, 0, 3},   {6, -1, -2}, {6, 0, 5}};

constexpr const char* kTriadKinds[7] = {"major", "minor", "minor",     "major",
                                        "major", "minor", "diminished"};
constexpr const char* kTriadSuffixes[7] = {"", "m", "m", "", "", "m", "dim"};

}  // namespace

KeySpelling SpellKey(std::int32_t keyOffset) {
    return kKeys[(keyOffset % 12 + 12) % 12];
}

bool SpellPitch(int degree, int octave, std::int32_t keyOffset, SpelledPitch& out) {
    if (degree < 1 || degree > 7 || octave < -1 || octave > 1) {
        return false;
    }
    const KeySpelling key = SpellKey(keyOffset);
    const std::int64_t midi =
        std::int64_t{60} + keyOffset + kScaleSemitones[degree - 1] + 12 * octave;
    const int letter = (key.letter + degree - 1) % 7;
    // The letter's natural note nearest to the sounding one gives the octave.
    auto alter = static_cast<int>(((midi - kScaleSemitones[letter]) % 12 + 12) % 12);
    if (alter > 6) {
        alter -= 12;
    }
    const std::int64_t written = (midi - alter) / 12 - 1;
    if (midi < 0 || midi > 127 || written < 0 || written > 9) {
        return false;  // no octave of a score can hold it
    }
    out = SpelledPitch{kLetters[letter], alter, static_cast<int>(written)};
    return true;
}

std::string ChordName(int degree, std::int32_t keyOffset) {
    if (degree < 1 || degree > 7) {
        return {};
    }
    const KeySpelling key = SpellKey(keyOffset);
    const int letter = (key.letter + degree - 1) % 7;
    const int semitones = (keyOffset % 12 + 12) % 12 + kScaleSemitones[degree - 1];
    int alter = ((semitones - kScaleSemitones[letter]) % 12 + 12) % 12;
    if (alter > 6) {
        alter -= 12;
    }
    std::string name(1, kLetters[letter]);
    name += alter < 0 ? "♭" : alter > 0 ? "#" : "";
    return name + kTriadSuffixes[degree - 1];
}

const char* ChordKind(int degree) {
    return degree >= 1 && degree <= 7 ? kTriadKinds[degree - 1] : "";
}

}  // namespace sonvale
