/*
 * Chooses the pitches of a singing piece and decorates them. PlanMelody draws the final note and a
 * register, gives every character a target height, and then finds a low-cost melody section by
 * section, carrying the last two pitches over so that the joins are scored too. AddPassingNotes
 * makes no draws; it fills spare length and slots with notes between the chosen pitches, so it
 * must run after PlanMelody and after the lengths are set. Lines must stand in section order,
 * because a section is read as one consecutive run of syllables.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/Random.h"
#include "engine/SingingDraft.h"

namespace sonvale::singing {
namespace {

// The outer bounds of a singable register, 5̣ to 3̇; a piece keeps to a
// window of at most 16 semitones inside them.
constexpr std::int32_t kLowest = -5;
constexpr std::int32_t kHighest = 16;
// A register spans at most 17 semitones counting both ends, which hold no more than eight
// pentatonic notes, so this limit does not cut any off.
constexpr int kMaxCandidates = 10;
constexpr int kMaxSectionSyllables = kMaxLines * kMaxNotes;
constexpr double kPi = 3.14159265358979323846;

std::int32_t PitchClass(std::int32_t semitones) {
    // The second remainder keeps negative pitches in 0..11: -5 gives -5 + 12 = 7, the class of
    // degree 5.
    return (semitones % 12 + 12) % 12;
}

bool Pentatonic(std::int32_t semitones) {
    const std::int32_t pc = PitchClass(semitones);
    return pc == 0 || pc == 2 || pc == 4 || pc == 7 || pc == 9;
}

// 平 sits on 5 and 6, 仄 on 1, 2 and 3, in any octave.
bool InClass(std::uint8_t tone, std::int32_t semitones) {
    const std::int32_t pc = PitchClass(semitones);
    if (tone == 1) {
        return pc == 7 || pc == 9;
    }
    if (tone == 2) {
        return pc == 0 || pc == 2 || pc == 4;
    }
    return Pentatonic(semitones);
}

// The next pentatonic note above (direction 1) or below (-1).
std::int32_t Neighbour(std::int32_t semitones, int direction) {
    std::int32_t next = semitones + direction;
    // Gaps in the scale are at most three semitones, so this ends soon; from 4 upward it passes 5
    // and 6 and stops at 7.
    while (!Pentatonic(next)) {
        next += direction;
    }
    return next;
}

bool Chance(Random& random, int percent) {
    return random.Next() % 100 < percent;
}

// The mode's final fits the last character's class and can be reached from
// above by step from the character before it.
std::int32_t ChooseFinal(Random& random, std::uint8_t last, std::uint8_t before) {
    // A free last character is given one of the two classes by an even draw.
    if (last == 0) {
        last = random.Next() % 2 == 0 ? 1 : 2;
    }
    // The degrees returned must stay in the class InClass allows for this tone. SectionMelody
    // admits only the final pitch for the last character, so a final outside its class would leave
    // no candidate.
    if (last == 1) {
        switch (before) {
            case 1:
                return Chance(random, 85) ? 5 : 6;  // 6 5
            case 2:
                return Chance(random, 80) ? 6 : 5;  // 1̇ 6 or 1 6̣
            default:
                return Chance(random, 50) ? 5 : 6;
        }
    }
    switch (before) {
        case 2:
            return Chance(random, 50) ? 1 : 2;  // 2 1, 3 2
        case 1:
            return Chance(random, 65) ? 3 : 2;  // 5 3, 5 3 2
        default: {
            static constexpr std::int32_t kAny[3] = {1, 2, 3};
            return kAny[random.Next() % 3];
        }
    }
}

// A window of 13 to 16 semitones with the final at or near its bottom, as
// folk songs lie mostly above their final.
void ChooseRegister(Random& random, Draft& draft, std::int32_t& finalPitch) {
    const std::int32_t width = 13 + random.Next() % 4;
    struct Placement {
        std::int32_t final;
        std::int32_t lowest;
    };
    // Three octaves times five distances below the final make at most 15 options.
    Placement options[15];
    int count = 0;
    for (int octave = -1; octave <= 1; ++octave) {
        const std::int32_t final = DegreeSemitones(draft.finalDegree) + 12 * octave;
        for (const std::int32_t below : {0, 2, 3, 4, 5}) {
            const std::int32_t lowest = final - below;
            // For degree 5 and width 16 only the final at -5 with the register -5 to 11 fits;
            // width 13 also admits the final at 7 with the bottom at 2 or 3.
            if (lowest >= kLowest && lowest + width <= kHighest && count < 15) {
                options[count++] = {final, lowest};
            }
        }
    }
    if (count == 0) {
        const std::int32_t final = DegreeSemitones(draft.finalDegree);
        options[count++] = {final, final};  // unreachable: every final has a place
    }
    const Placement chosen = options[random.Next() % count];
    finalPitch = chosen.final;
    draft.lowest = chosen.lowest;
    draft.highest = chosen.lowest + width;
}

// Where each line would like to sit: upper lines of a couplet high, closing
// lines lower, the climax two thirds in; each line an arch or a fall.
void LineTargets(Random& random, const Draft& draft, double targets[kMaxSyllables]) {
    const double span = draft.highest - draft.lowest;
    // Sections count from 0, so four sections put the climax at index 2, the third one. A single
    // section has none.
    const int climax = draft.sectionCount >= 2 ? 2 * draft.sectionCount / 3 : -1;
    for (int j = 0; j < draft.lineCount; ++j) {
        const Line& line = draft.lines[j];
        // In a register from -5 to 11 an upper line centres on -5 + 0.62 * 16 = 4.92, and on 7.32
        // in the climax section.
        double share = line.upper ? 0.62 : 0.4;
        if (line.section == climax && line.upper) {
            share += 0.15;
        }
        if (line.section == draft.sectionCount - 1 && !line.upper) {
            share = 0.35;
        }
        const double centre = draft.lowest + share * span;
        const bool arch = Chance(random, 60);
        for (int i = 0; i < line.count; ++i) {
            // A line of one character takes the end of the curve, which also avoids dividing by
            // zero.
            const double u = line.count > 1 ? static_cast<double>(i) / (line.count - 1) : 1.0;
            // Relative to the centre, an arch runs from -2 through about +2.25 in the middle to
            // -3.5, and a fall from +4 to -4. Targets may leave the register, since they only add
            // to a cost.
            targets[line.first + i] =
                arch ? centre - 2.0 + 5.0 * std::sin(kPi * u) - 1.5 * u : centre + 4.0 - 8.0 * u;
        }
    }
}

double IntervalCost(std::int32_t size) {
    // Indexed by semitones. Steps are free, a repeated note costs a little, and the octave is
    // slightly cheaper than the sevenths below it.
    static constexpr double kCost[13] = {0.4, 0.0, 0.0, 0.9, 1.1, 1.4, 2.6,
                                         2.6, 4.5, 5.0, 6.5, 6.5, 6.0};
    return size <= 12 ? kCost[size] : 10.0;
}

int Sign(std::int32_t value) {
    return (value > 0) - (value < 0);
}

// Voice-leading: steps, no 1↔6 sixth, a leap recovered by a step back, no
// zig-zag nor a note held on through repeats, cadences that fall onto the closing note by step.
double Transition(const Syllable& next, bool lineStart, bool hasBefore, std::int32_t before,
                  std::int32_t from, std::int32_t to) {
    const std::int32_t move = to - from;
    const std::int32_t size = std::abs(move);
    // Lower is better, and rewards may take the sum below zero. A line's first note pays less for
    // its interval and skips the recovery and cadence rules below.
    double cost = IntervalCost(size) * (lineStart ? 0.8 : 1.0);
    const std::int32_t low = PitchClass(std::min(from, to));
    // Only the sixth with degree 1 at the bottom is meant: 0 to 9 costs 5.0 + 4.0, while 7 to 16
    // is just as wide and keeps 5.0.
    if (size == 9 && low == 0) {
        cost += 4.0;
    }
    if (hasBefore && !lineStart) {
        const std::int32_t last = from - before;
        // Five semitones or more count as a leap. After 0 to 7, falling back to 4 costs 0.9 - 0.8
        // = 0.1, while going on up to 9 costs 2.5.
        if (std::abs(last) >= 5) {
            if (Sign(move) == Sign(last)) {
                cost += 2.5;
            } else if (move != 0 && size <= 4) {
                cost -= 0.8;
            }
        } else if (last != 0 && move != 0 && Sign(last) != Sign(move)) {
            cost += 0.5;
        } else if (last == 0 && move == 0) {
            cost += 1.0;
        }
    }
    if (next.closing && !lineStart) {
        // Falling one to four semitones onto the closing note earns 2.0, repeating it costs 1.0
        // and rising to it costs 2.0; a deeper fall pays its interval alone.
        cost += move >= -4 && move <= -1 ? -2.0 : move == 0 ? 1.0 : move > 0 ? 2.0 : 0.0;
    } else if (next.lineEnd && !lineStart && move >= -4 && move <= -1) {
        cost -= 0.5;
    }
    return cost;
}

struct Candidates {
    int count = 0;
    std::int32_t pitch[kMaxCandidates] = {};
};

// The melody of one section by dynamic programming over pairs of notes, so
// that a leap and its recovery are seen together. `carried` holds the last two
// pitches before the section (count 0, 1 or 2).
void SectionMelody(Random& random, Draft& draft, int first, int count, const double* targets,
                   std::int32_t finalPitch, const std::int32_t carried[2], int carriedCount) {
    // The count must be at least 1 and at most kMaxSectionSyllables, since the arrays have that
    // size and the search ends at entry count - 1.
    Candidates options[kMaxSectionSyllables];
    double emission[kMaxSectionSyllables][kMaxCandidates];
    for (int i = 0; i < count; ++i) {
        const Syllable& c = draft.syllables[first + i];
        const bool final = first + i == draft.syllableCount - 1;
        for (std::int32_t p = draft.lowest; p <= draft.highest; ++p) {
            // The piece's last character gets the final as its one candidate, which makes every
            // path end there.
            if (!InClass(c.tone, p) || (final && p != finalPitch) ||
                options[i].count == kMaxCandidates) {
                continue;
            }
            options[i].pitch[options[i].count++] = p;
        }
        for (int a = 0; a < options[i].count; ++a) {
            // Each semitone away from the target costs 0.2, and the draw adds up to 0.792, so
            // chance can outweigh a distance of nearly four semitones and the melodies vary.
            emission[i][a] = 0.2 * std::abs(options[i].pitch[a] - targets[first + i]) +
                             0.8 * (random.Next() % 100) / 100.0;
        }
    }
    const auto lineStart = [&](int i) {
        for (int j = 0; j < draft.lineCount; ++j) {
            if (draft.lines[j].first == first + i) {
                return true;
            }
        }
        return false;
    };
    constexpr double kHuge = std::numeric_limits<double>::max();
    // cost[i][a][b]: best cost with syllable i on option a and i - 1 on option b.
    double cost[kMaxSectionSyllables][kMaxCandidates][kMaxCandidates];
    std::int8_t back[kMaxSectionSyllables][kMaxCandidates][kMaxCandidates];
    for (int i = 0; i < count; ++i) {
        const Syllable& c = draft.syllables[first + i];
        const bool starts = lineStart(i);
        for (int a = 0; a < options[i].count; ++a) {
            const std::int32_t to = options[i].pitch[a];
            // The first syllable has no predecessor inside the section, so only column 0 is
            // filled. The carried pitches, if there are any, score the step across the section
            // boundary.
            if (i == 0) {
                double value = emission[0][a];
                if (carriedCount > 0) {
                    value += Transition(c, starts, carriedCount > 1, carried[0], carried[1], to);
                }
                cost[0][a][0] = value;
                continue;
            }
            for (int b = 0; b < options[i - 1].count; ++b) {
                const std::int32_t from = options[i - 1].pitch[b];
                double best = kHuge;
                std::int8_t bestBack = 0;
                // For the second syllable the previous row has just column 0, hence a single pass.
                const int befores = i >= 2 ? options[i - 2].count : 1;
                for (int z = 0; z < befores; ++z) {
                    const double previous = cost[i - 1][b][z];
                    // At i = 1 the note before the previous one lies in the preceding section, so
                    // its last pitch, carried[1], stands in.
                    const bool hasBefore = i >= 2 || carriedCount > 0;
                    const std::int32_t before = i >= 2             ? options[i - 2].pitch[z]
                                                : carriedCount > 0 ? carried[1]
                                                                   : 0;
                    const double value =
                        previous + Transition(c, starts, hasBefore, before, from, to);
                    // The strict comparison keeps the first of equal options, so ties resolve the
                    // same way on every run.
                    if (value < best) {
                        best = value;
                        bestBack = static_cast<std::int8_t>(z);
                    }
                }
                // The syllable's own cost does not depend on z, so it can be added after the
                // minimum is found.
                cost[i][a][b] = best + emission[i][a];
                back[i][a][b] = bestBack;
            }
        }
    }
    int a = 0;
    int b = 0;
    double best = kHuge;
    const int last = count - 1;
    for (int x = 0; x < options[last].count; ++x) {
        // A section of one syllable has only column 0 to look at.
        for (int y = 0; y < (last > 0 ? options[last - 1].count : 1); ++y) {
            if (cost[last][x][y] < best) {
                best = cost[last][x][y];
                a = x;
                b = y;
            }
        }
    }
    for (int i = last; i >= 0; --i) {
        draft.syllables[first + i].pitch = options[i].pitch[a];
        if (i == 0) {
            break;
        }
        // The stored index names the option two syllables back. The pair (a, b) therefore slides
        // one place: b becomes the current option and z the one before. Row 0 of `back` is never
        // written, which is why the loop stops before reading it.
        const int z = back[i][a][b];
        a = b;
        b = z;
    }
}

// Pentatonic notes strictly between `from` and `to`, nearest `from` first.
int Between(std::int32_t from, std::int32_t to, std::int32_t notes[12]) {
    // The ends must differ and `to` must be pentatonic, otherwise the walk never meets it and
    // stops only at 12 notes. From 0 to 9 it gives 2, 4, 7.
    const int direction = to > from ? 1 : -1;
    int count = 0;
    for (std::int32_t p = Neighbour(from, direction); p != to && count < 12;
         p = Neighbour(p, direction)) {
        notes[count++] = p;
    }
    return count;
}

// Puts the last `count` of `path` on `c` as passing notes, if its length allows.
bool Carry(Syllable& c, const std::int32_t* path, int pathCount, int count) {
    // The character's own note must keep at least an eighth: length 4 has room for one passing
    // note, length 6 for two.
    if (count <= 0 || count > kMaxPassing || count > pathCount ||
        c.length - count * kPassingLength < kPassingLength) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // Taking the tail of the path keeps the notes nearest the goal: two out of 2, 4, 7 are 4
        // and 7.
        c.passing[i] = path[pathCount - count + i];
    }
    c.passingCount = count;
    return true;
}

}  // namespace

std::int32_t DegreeSemitones(std::int32_t degree) {
    static constexpr std::int32_t kSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
    // A degree outside 1..7 counts as 0 semitones.
    return degree >= 1 && degree <= 7 ? kSemitones[degree - 1] : 0;
}

std::uint16_t SongPitch(std::int32_t semitones) {
    const std::int32_t pc = PitchClass(semitones);
    // Subtracting the class first makes the division exact for negative pitches too: -5 gives (-5
    // - 7) / 12 = -1.
    const std::int32_t octave = (semitones - pc) / 12;
    static constexpr std::int32_t kDegree[12] = {1, 0, 2, 0, 3, 4, 0, 5, 0, 6, 0, 7};
    // 16 becomes 3 + 16 = 19, and -5 becomes 5 - 16 = -11, stored as its 16-bit pattern. Semitones
    // outside the major scale get degree 0.
    return static_cast<std::uint16_t>(kDegree[pc] + 16 * octave);
}

void PlanMelody(Random& random, Draft& draft) {
    const Syllable& last = draft.syllables[draft.syllableCount - 1];
    const Line& closing = draft.lines[draft.lineCount - 1];
    // A closing line of one character has no neighbour to approach from, so 0 selects the default
    // choices in ChooseFinal.
    const std::uint8_t before =
        closing.count > 1 ? draft.syllables[draft.syllableCount - 2].tone : std::uint8_t{0};
    draft.finalDegree = ChooseFinal(random, last.tone, before);
    std::int32_t finalPitch = 0;
    ChooseRegister(random, draft, finalPitch);
    double targets[kMaxSyllables];
    LineTargets(random, draft, targets);

    std::int32_t carried[2] = {};
    int carriedCount = 0;
    int first = 0;
    for (int s = 0; s < draft.sectionCount; ++s) {
        int count = 0;
        for (int j = 0; j < draft.lineCount; ++j) {
            if (draft.lines[j].section == s) {
                count += draft.lines[j].count;
            }
        }
        SectionMelody(random, draft, first, count, targets, finalPitch, carried, carriedCount);
        first += count;
        // The older pitch goes first and the newer second, the order in which SectionMelody hands
        // them to Transition.
        carried[0] = first >= 2 ? draft.syllables[first - 2].pitch : 0;
        carried[1] = draft.syllables[first - 1].pitch;
        carriedCount = std::min(first, 2);
        if (carriedCount == 1) {
            carried[0] = carried[1];
        }
    }
}

void AddPassingNotes(Draft& draft) {
    for (int j = 0; j < draft.lineCount; ++j) {
        const Line& line = draft.lines[j];
        // The cadence and the leaps share this budget, so the closing approach is served first and
        // leaps get what remains.
        int free = draft.FreeSlots(line);
        if (free <= 0) {
            continue;
        }
        Syllable* chars = draft.syllables + line.first;
        const int last = line.count - 1;
        // Into the section's closing note from the step above it: through
        // the notes between after a leap, with a turn from below or beside.
        if (chars[last].closing && last > 0) {
            const std::int32_t target = chars[last].pitch;
            const std::int32_t above = Neighbour(target, 1);
            const std::int32_t from = chars[last - 1].pitch;
            std::int32_t path[13];
            int count = 0;
            int take = 0;
            // From 7 to a target of 0 the step above is 2 and the path is 4, 2; with one slot free
            // only the 2 is kept.
            if (from > above) {
                count = Between(from, target, path);
                take = std::min({count, free, kMaxPassing});
            } else if (from <= target && above <= draft.highest) {
                // From -3 to a target of 0 the path is 0, 2, and a repeated 0 gets just the 2.
                // This turn is taken whole or not at all: from -5 it would need three notes, which
                // Carry refuses.
                count = from == target ? 0 : Between(from, above, path);
                path[count++] = above;
                take = count;
            }
            if (take > 0 && take <= free && Carry(chars[last - 1], path, count, take)) {
                free -= take;
            }
        }
        // Leaps, the widest first, get passing notes toward the next character.
        bool seen[kMaxNotes] = {};
        while (free > 0) {
            int widest = -1;
            // Starting at 4 admits only intervals of five semitones or more.
            std::int32_t widestSize = 4;
            for (int i = 0; i < last; ++i) {
                const std::int32_t size = std::abs(chars[i + 1].pitch - chars[i].pitch);
                // A character that already carries the cadence's notes is passed over, as its
                // passing notes would be overwritten.
                if (!seen[i] && chars[i].passingCount == 0 && size > widestSize &&
                    chars[i].length >= 2 * kPassingLength) {
                    widest = i;
                    widestSize = size;
                }
            }
            if (widest < 0) {
                break;
            }
            // Marked before the attempt, so a leap is tried once and the loop ends even if Carry
            // refuses it.
            seen[widest] = true;
            std::int32_t path[12];
            const int pathCount = Between(chars[widest].pitch, chars[widest + 1].pitch, path);
            // Counts the eighths left after the character's own: length 4 gives 1, length 6 gives
            // 2.
            const int room = (chars[widest].length - kPassingLength) / kPassingLength;
            const int count = std::min({pathCount, free, room, kMaxPassing});
            if (Carry(chars[widest], path, pathCount, count)) {
                free -= count;
            }
        }
    }
}

}  // namespace sonvale::singing
