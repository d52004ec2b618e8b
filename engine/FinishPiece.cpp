/*
 * Goes over the finished notes of a piece, alters the note before the last in each section's
 * closing line and sets chord numbers at up to three points in a line. The chord last chosen
 * travels in song_.currentChord from point to point, across lines and sections, so the walk has to
 * follow playing order. Progression picks ordinary chords from the tables, while the last line of
 * the piece gets a cadence instead. Some branches draw a random number and others do not, so
 * reordering the lookups changes what later draws yield.
 */
#include <cstring>

#include "engine/Composer.h"
#include "engine/Random.h"
#include "engine/Song.h"
#include "engine/Tables.h"

namespace sonvale {
namespace {

// Degrees outside 1..7 (only from a damaged file) are read as 1.
std::int32_t TableDegree(std::int32_t degree) {
    return degree >= 1 && degree <= 7 ? degree : 1;
}

// Chord points of a line of n notes, in playing order (highest slot first).
int ChordPoints(int n, int points[3]) {
    if (n >= 1 && n <= 3) {
        points[0] = n - 1;
        return 1;
    }
    if (n >= 4 && n <= 7) {
        points[0] = n - 1;
        points[1] = n / 2 - 1;
        return 2;
    }
    if (n >= 8) {
        points[0] = n - 1;
        points[1] = 2 * n / 3 - 1;
        points[2] = n / 3 - 1;
        return 3;
    }
    return 0;
}

// The song_.chord that leads into the final tonic, by the song_.chord before it.
std::int32_t ApproachChord(std::int32_t previous, std::int32_t pitchValue) {
    // After chord 1 the note's own pitch value serves as the chord number; 3, 6 and 7 fall to the
    // default.
    switch (previous) {
        case 1:
            return pitchValue;
        case 2:
        case 4:
            return 5;
        case 5:
            return 3;
        default:
            return 4;
    }
}

}  // namespace

bool Composer::ParityEven() {
    return random_.Next() % 2 == 0;
}

std::int32_t Composer::ChooseTransitionChord(std::int32_t previousChord, std::int32_t degree) {
    // Up to three candidates, with 0 marking an unused place. The caller has already made sure
    // that the first is not 0.
    const std::int32_t* options = tables::chordTransitions[previousChord][TableDegree(degree)];
    const std::int32_t first = options[0];
    const std::int32_t second = options[1];
    const std::int32_t third = options[2];
    // A leading 1 is passed over: {1, 4, 0} gives 4 without a draw, and {1, 0, 0} gives 0, which
    // sends Progression on to its next lookup.
    if (first == 1) {
        // The tonic is kept for the start and the cadence.
        if (second == 0) {
            return 0;
        }
        if (third == 0) {
            return second;
        }
        return ParityEven() ? third : second;
    }
    if (second == 0) {
        return first;
    }
    if (third == 0) {
        return ParityEven() ? second : first;
    }
    // One in three for the first, then an even split of the rest, so evenly spread draws give each
    // candidate a third.
    if (random_.Next() % 3 == 0) {
        return first;
    }
    return ParityEven() ? second : third;
}

std::int32_t Composer::FindCommonToneChord(std::int32_t previousChord, std::int32_t degree) {
    // The first candidate in table order that shares a tone with the previous chord wins, without
    // a draw. Chord 1 is refused here too, and 0 means that none fits.
    for (const std::int32_t candidate : tables::chordsOfDegree[TableDegree(degree)]) {
        const std::int32_t shared = tables::sharedTones[previousChord][candidate];
        if (candidate != 1 && shared >= 1 && shared <= 100) {
            return candidate;
        }
    }
    return 0;
}

void Composer::PenultimateRule(int s, int l) {
    // Slot 1 sounds just before slot 0, the line's last note, so the line needs at least two
    // notes.
    std::uint16_t& note = song_.pitch[s][l][1];
    const auto set = [&note](int value) { note = static_cast<std::uint16_t>(value); };
    // A note equal to the anchor moves to another degree, so the close on the anchor is not
    // sounded early. Anchors 2 and 6 also displace each other's degree. Other anchors leave the
    // note alone.
    switch (song_.anchorDegree) {
        case 1:
            if (note == 1) {
                set(ParityEven() ? 2 : 3);
            }
            break;
        case 2:
            if (note == 2) {
                set(ParityEven() ? 1 : 3);
            } else if (note == 6) {
                set(5);
            }
            break;
        case 3:
            if (note == 3) {
                set(ParityEven() ? 1 : 2);
            }
            break;
        case 5:
            if (note == 5) {
                set(6);
            }
            break;
        case 6:
            if (note == 6) {
                set(5);
            } else if (note == 2) {
                set(ParityEven() ? 1 : 3);
            }
            break;
        default:
            break;
    }
}

void Composer::Progression(int s, int l, int point) {
    const std::int32_t previous = song_.currentChord;
    std::int32_t next = 1;
    // No previous chord means the piece is just starting, and its first chord is 1.
    if (previous != 0) {
        const std::int32_t p = song_.pitch[s][l][point];
        // A song_.chord on a line's last note has no following note to consult.
        const bool hasNext = point > 0;
        const std::int32_t q = hasNext ? song_.pitch[s][l][point - 1] : 0;
        const auto transition = [&](std::int32_t degree) {
            // The first entry is tested here so that an empty row costs no draw.
            return tables::chordTransitions[previous][TableDegree(degree)][0] != 0
                       ? ChooseTransitionChord(previous, degree)
                       : 0;
        };
        // Falls back step by step: a transition for this note, one for the following note, a
        // common-tone chord for each in turn, then the table's fixed chord. Each step runs only
        // while `next` is still 0.
        next = transition(p);
        if (next == 0 && hasNext) {
            next = transition(q);
        }
        if (next == 0) {
            next = FindCommonToneChord(previous, p);
        }
        if (next == 0 && hasNext) {
            next = FindCommonToneChord(previous, q);
        }
        if (next == 0) {
            next = tables::fallbackChord[previous];
        }
    }
    song_.chord[s][l][point] = next;
    song_.currentChord = next;
}

void Composer::FinishPiece() {
    // Zero makes Progression open with chord 1 instead of continuing from an earlier piece.
    song_.currentChord = 0;
    std::memset(song_.chord, 0, sizeof song_.chord);
    for (int s = 0; s < song_.sectionCount; ++s) {
        for (int l = 0; l < song_.lineCount[s]; ++l) {
            const int n = song_.noteCount[s][l];
            const bool closingLine = l == song_.lineCount[s] - 1;
            if (closingLine && n >= 2) {
                PenultimateRule(s, l);
            }
            int points[3] = {};
            const int pointCount = ChordPoints(n, points);
            if (!(closingLine && s == song_.sectionCount - 1)) {
                for (int i = 0; i < pointCount; ++i) {
                    Progression(s, l, points[i]);
                }
                continue;
            }
            // Cadence: an approach song_.chord, then the tonic.
            enum class Stage { Approach, Tonic, Done } stage = Stage::Approach;
            // With 7 notes after chord 2, slot 6 gets 5 and slot 2 gets 1. With 9 notes, slots 8
            // and 5 take these roles and slot 2 keeps the 0 set at the start.
            for (int i = 0; i < pointCount; ++i) {
                const int point = points[i];
                if (stage == Stage::Approach && song_.currentChord != 0) {
                    song_.chord[s][l][point] =
                        ApproachChord(song_.currentChord, song_.pitch[s][l][point]);
                    song_.currentChord = song_.chord[s][l][point];
                    stage = Stage::Tonic;
                } else if (stage == Stage::Tonic) {
                    song_.chord[s][l][point] = 1;
                    song_.currentChord = 1;
                    stage = Stage::Done;
                }
                // Such a line has a single point, so the tonic replaces the approach chord just
                // written there.
                if (n < 4) {
                    song_.chord[s][l][point] = 1;
                    song_.currentChord = 1;
                    stage = Stage::Done;
                }
            }
        }
    }
    song_.currentChord = 0;
}

}  // namespace sonvale
