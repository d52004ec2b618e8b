/*
 * Turns a planned draft into the arrays of a Song. WritePiece lays syllables, their passing notes
 * and the breaths out as one list in time order, copies each entry to its section, line and slot,
 * then hands the list to AddChords, which relies on those positions being filled in. Slots run
 * backwards within a line, so its first note sits in the highest slot. Accents and chord choices
 * draw from one shared Random, so a change in the order or number of draws changes the piece a
 * seed gives.
 */
#include <algorithm>

#include "engine/Random.h"
#include "engine/SingingDraft.h"

namespace sonvale::singing {
namespace {

// One note of the piece in time order, as it goes into the Song.
struct Note {
    std::int32_t time = 0;
    std::int32_t length = 0;
    std::int32_t pitch = 0;  // semitones; unused for a rest
    bool rest = false;
    // Set from the syllable for its main note; passing notes and rests keep false.
    bool closing = false;
    int section = 0;
    int line = 0;
    // Counts back from the end of the line: 0 is its last note or breath.
    int slot = 0;
};

// The low four bits of a packed pitch hold the scale degree, which the chord code counts from 1 to
// 7.
std::int32_t Degree(std::int32_t semitones) {
    return SongPitch(semitones) & 15;
}

// Accents follow the metre; a section's closing note and the final stand out.
std::int32_t Velocity(Random& random, const Draft& draft, const Note& note, bool melisma,
                      bool final) {
    std::int32_t base = 72;
    // Tested first, because the final's main note also closes its section and would otherwise get
    // 104.
    if (final) {
        base = 112;
    } else if (note.closing && !melisma) {
        base = 104;
    } else if (melisma) {
        base = 64;
    } else if (draft.Grid(note.time) == 0) {
        base = 96;
    } else if (draft.Strong(note.time)) {
        base = 88;
    } else if (draft.Grid(note.time) % kSungQuarter == 0) {
        base = 80;
    }
    // The bases lie 8 apart and the draw adds 0 to 7, so accent levels never overlap: a plain note
    // lands on 72 to 79.
    return base + random.Next() % 8;
}

// Counts scale steps up from the root; adding 7 keeps the remainder from going negative. Root 5
// with degree 2 gives (2 - 5 + 7) % 7 = 4, the triad's fifth.
bool InTriad(std::int32_t root, std::int32_t degree) {
    const std::int32_t above = (degree - root + 7) % 7;
    return above == 0 || above == 2 || above == 4;
}

// How well the root `to` follows `from`: up a fourth, up a fifth, by step.
double Progression(std::int32_t from, std::int32_t to) {
    if (from == 0) {
        return 0.0;
    }
    // Indexed by steps upward: from 5 to 1 is index 3, up a fourth, the best at 1.0, while staying
    // on the same root earns 0.2.
    static constexpr double kByStep[7] = {0.2, 0.4, 0.3, 1.0, 0.6, 0.3, 0.4};
    return kByStep[(to - from + 7) % 7];
}

// Chords change only at notes that start on a bar line or half-bar, each a
// triad of the major scale (not the diminished one) holding that note, chosen
// for the share of the melody it holds until the next change; the piece
// closes on the triad of its final, reached best from a fifth above.
void AddChords(Random& random, const Draft& draft, const Note* notes, int count, Song& song) {
    int points[kMaxSyllables];
    int pointCount = 0;
    for (int i = 0; i < count; ++i) {
        const bool last = i == count - 1;
        if (!notes[i].rest && (draft.Strong(notes[i].time) || last)) {
            points[pointCount++] = i;
        }
    }
    // A final of 1 gives 5 and 4 here. When either comes out as 7, no root in the loop below
    // matches it and its bonus goes unused.
    const std::int32_t dominant = (draft.finalDegree + 3) % 7 + 1;
    const std::int32_t subdominant = (draft.finalDegree + 2) % 7 + 1;
    std::int32_t current = 0;
    for (int p = 0; p < pointCount; ++p) {
        const Note& at = notes[points[p]];
        const int end = p + 1 < pointCount ? points[p + 1] : count;
        const bool final = p + 1 == pointCount;
        const bool approach = p + 2 == pointCount;
        std::int32_t chosen = draft.finalDegree;
        if (!final) {
            double best = -1e9;
            for (std::int32_t root = 1; root <= 6; ++root) {
                if (!InTriad(root, Degree(at.pitch))) {
                    continue;
                }
                std::int32_t held = 0;
                std::int32_t total = 0;
                for (int i = points[p]; i < end; ++i) {
                    if (!notes[i].rest) {
                        total += notes[i].length;
                        held += InTriad(root, Degree(notes[i].pitch)) ? notes[i].length : 0;
                    }
                }
                // The share counts up to 3: a root holding 6 of 8 sounding units scores 2.25
                // before its progression is added.
                double score = 3.0 * held / std::max(total, 1) + Progression(current, root);
                if (current == 0 && (root == draft.finalDegree || root == 1)) {
                    score += 1.0;
                }
                if (at.closing && root == Degree(at.pitch)) {
                    score += 1.5;
                }
                if (approach) {
                    score += root == dominant ? 1.5 : root == subdominant ? 0.8 : 0.0;
                }
                // Adds less than 0.4, enough to vary near ties without overturning a clear winner.
                score += (random.Next() % 100) / 250.0;
                if (score > best) {
                    best = score;
                    chosen = root;
                }
            }
        }
        // Only changes are written, so a repeated chord leaves its slot as it was; the caller must
        // have zeroed song.chord beforehand.
        if (chosen != current) {
            song.chord[at.section][at.line][at.slot] = chosen;
            current = chosen;
        }
    }
}

}  // namespace

void WritePiece(Random& random, const Draft& draft, Song& song) {
    Note notes[kMaxSyllables];
    bool melisma[kMaxSyllables] = {};
    int count = 0;
    song.sectionCount = draft.sectionCount;
    for (int j = 0; j < draft.lineCount; ++j) {
        const Line& line = draft.lines[j];
        const int first = count;
        for (int i = line.first; i < line.first + line.count; ++i) {
            const Syllable& c = draft.syllables[i];
            Note& main = notes[count++];
            // Passing notes take their time from the end of the syllable, so its total length and
            // the next syllable's start stay as planned.
            main.length = c.length - c.passingCount * kPassingLength;
            main.time = c.start;
            main.pitch = c.pitch;
            main.closing = c.closing;
            for (int k = 0; k < c.passingCount; ++k) {
                Note& passing = notes[count];
                passing.time = c.start + main.length + k * kPassingLength;
                passing.length = kPassingLength;
                passing.pitch = c.passing[k];
                melisma[count++] = true;
            }
        }
        if (line.rest > 0) {
            const Syllable& last = draft.syllables[line.first + line.count - 1];
            Note& rest = notes[count++];
            rest.rest = true;
            rest.time = last.start + last.length;
            rest.length = line.rest;
        }
        const int k = count - first;
        song.lineCount[line.section] = line.line + 1;
        song.noteCount[line.section][line.line] = k;
        for (int i = first; i < count; ++i) {
            Note& note = notes[i];
            note.section = line.section;
            note.line = line.line;
            // With k = 5 the line's first entry gets slot 4 and its last gets slot 0.
            note.slot = k - 1 - (i - first);
            const int s = note.section;
            const int l = note.line;
            const int n = note.slot;
            song.pitch[s][l][n] = note.rest ? std::uint16_t{0} : SongPitch(note.pitch);
            song.duration[s][l][n] = note.length;
            song.melisma[s][l][n] = melisma[i] ? 1 : 0;
            song.velocity[s][l][n] = note.rest
                                         ? 0
                                         : Velocity(random, draft, note, melisma[i],
                                                    i == count - 1 && j + 1 == draft.lineCount);
        }
    }
    song.anchorDegree = draft.finalDegree;
    song.noteUnit = kSungQuarter;
    song.beatsPerBar = draft.barUnits / kSungQuarter;
    song.pickup = draft.pickup;
    AddChords(random, draft, notes, count, song);
    song.currentChord = 0;
}

}  // namespace sonvale::singing
