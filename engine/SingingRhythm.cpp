#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/Random.h"
#include "engine/SingingDraft.h"

namespace sonvale::singing {
namespace {

constexpr int kCandidates = 32;
constexpr double kInvalid = -std::numeric_limits<double>::infinity();

// The lengths a character may take before its line's last, by its place and
// tone: 平长仄短 at the stops, 入声 clipped; a repeated entry is likelier.
int LengthOptions(const Syllable& c, std::int32_t options[3]) {
    if (c.entering) {
        options[0] = 2;
        return 1;
    }
    const std::int32_t* chosen = nullptr;
    static constexpr std::int32_t kLevelStop[3] = {6, 8, 8};
    static constexpr std::int32_t kObliqueStop[3] = {4, 4, 2};
    static constexpr std::int32_t kFreeStop[3] = {4, 6, 8};
    static constexpr std::int32_t kLevel[3] = {4, 4, 2};
    static constexpr std::int32_t kOblique[3] = {2, 4, 2};
    static constexpr std::int32_t kFree[3] = {2, 4, 4};
    if (c.stop) {
        chosen = c.tone == 1 ? kLevelStop : c.tone == 2 ? kObliqueStop : kFreeStop;
    } else {
        chosen = c.tone == 1 ? kLevel : c.tone == 2 ? kOblique : kFree;
    }
    std::copy(chosen, chosen + 3, options);
    return 3;
}

// Stops want a beat, best a strong one; a note that starts off the beat
// should not hold across the next one.
double Placement(const Draft& draft, const Syllable& c, std::int32_t time, std::int32_t length) {
    const std::int32_t inBeat = draft.Grid(time) % kSungQuarter;
    double score = 0;
    if (c.stop) {
        score += draft.Strong(time) ? 3.0 : inBeat == 0 ? 1.5 : -3.0;
    }
    if (inBeat != 0 && inBeat + length > kSungQuarter) {
        score -= length >= 6 ? 4.0 : 2.0;
    }
    return score;
}

// Lengths a line's last note may take: common values only, and the piece's
// last the longest.
bool NiceEnd(std::int32_t length, bool final) {
    if (final) {
        return length == 12 || length == 16 || length == 24;
    }
    return length == 4 || length == 6 || length == 8 || length == 12;
}

struct End {
    std::int32_t length = 0;
    std::int32_t rest = 0;
    double score = kInvalid;
};

// What a line's last note must be: a rhyme held at least as long as any other
// character of its line, an entering tone clipped before its breath, and the
// piece's last note the longest of all.
bool EndAllowed(const Syllable& last, std::int32_t length, std::int32_t longestInLine,
                std::int32_t longestInPiece, bool final, bool breathRoom) {
    if (final) {
        return length > longestInPiece && length > longestInLine;
    }
    if (last.entering) {
        return !breathRoom || length <= 4;
    }
    return !last.rhyme || length >= longestInLine;
}

// The best way to close a line whose last character starts at `endStart`:
// it and the breath after it fill the line to a whole number of bars.
End ChooseEnd(const Draft& draft, const Line& line, const Syllable& last, std::int32_t endStart,
              std::int32_t longestInLine, std::int32_t longestInPiece, bool final) {
    static constexpr std::int32_t kBreaths[] = {2, 4, 6};
    const bool breathRoom = !final && line.count < kMaxNotes;
    const std::int32_t target = 6 * line.count + 2;
    End best;
    for (int bars = 1; bars <= 10; ++bars) {
        const std::int32_t lineLength = bars * draft.barUnits;
        const std::int32_t room = line.start + lineLength - endStart;
        for (int b = 0; b < (breathRoom ? 3 : 1); ++b) {
            const std::int32_t rest = breathRoom ? kBreaths[b] : 0;
            const std::int32_t length = room - rest;
            if (length <= 0 || !NiceEnd(length, final) ||
                !EndAllowed(last, length, longestInLine, longestInPiece, final, breathRoom)) {
                continue;
            }
            double score = -0.15 * std::abs(lineLength - target) + (rest == 6 ? -1.0 : 0.0);
            if (last.entering && !final) {
                score += rest >= 4 ? 1.5 : 0.0;
            } else if (last.rhyme || final) {
                score += length > longestInLine ? 1.0 : 0.0;
                score += length >= 8 && length <= 12 ? 1.0 : 0.0;
            } else {
                score += length >= 6 && length <= 8 ? 1.0 : 0.0;
                score += length >= longestInLine ? 0.5 : 0.0;
            }
            if (score > best.score) {
                best = {length, rest, score};
            }
        }
    }
    return best;
}

// When no drawn candidate closes on a common length: each character's first
// choice, and the last note and breath filling the line to a bar line.
End FallbackLine(const Draft& draft, const Line& line, const Syllable* chars,
                 std::int32_t lengths[kMaxNotes], std::int32_t longestInPiece, bool final) {
    const int k = line.count;
    const bool breathRoom = !final && k < kMaxNotes;
    std::int32_t used = 0;
    std::int32_t longest = 0;
    for (int i = 0; i + 1 < k; ++i) {
        std::int32_t options[3];
        LengthOptions(chars[i], options);
        lengths[i] = options[0];
        used += lengths[i];
        longest = std::max(longest, lengths[i]);
    }
    for (std::int32_t lineLength = draft.barUnits;; lineLength += draft.barUnits) {
        const std::int32_t room = lineLength - used;
        End end;
        end.rest = breathRoom ? 2 : 0;
        if (breathRoom && chars[k - 1].entering) {
            end.rest = std::max(room - 4, 2);
        }
        end.length = room - end.rest;
        if (end.length >= 2 &&
            EndAllowed(chars[k - 1], end.length, longest, longestInPiece, final, breathRoom)) {
            lengths[k - 1] = end.length;
            return end;
        }
    }
}

// Lengths for one line, the best of a number of drawn candidates.
std::int32_t PlanLine(Random& random, Draft& draft, Line& line, std::int32_t longestInPiece,
                      bool final) {
    Syllable* chars = draft.syllables + line.first;
    const int k = line.count;
    std::int32_t best[kMaxNotes] = {};
    End bestEnd;
    double bestScore = kInvalid;
    for (int candidate = 0; candidate < kCandidates; ++candidate) {
        std::int32_t lengths[kMaxNotes] = {};
        std::int32_t time = line.start;
        std::int32_t longest = 0;
        double score = 0;
        for (int i = 0; i + 1 < k; ++i) {
            std::int32_t options[3];
            const int count = LengthOptions(chars[i], options);
            lengths[i] = options[random.Next() % count];
            score += Placement(draft, chars[i], time, lengths[i]);
            longest = std::max(longest, lengths[i]);
            time += lengths[i];
        }
        const std::int32_t inBeat = draft.Grid(time) % kSungQuarter;
        score += draft.Strong(time) ? 4.0 : inBeat == 0 ? -3.0 : -8.0;
        const End end = ChooseEnd(draft, line, chars[k - 1], time, longest, longestInPiece, final);
        if (end.score == kInvalid) {
            continue;
        }
        score += end.score;
        if (score > bestScore) {
            bestScore = score;
            std::copy(lengths, lengths + k, best);
            best[k - 1] = end.length;
            bestEnd = end;
        }
    }
    if (bestScore == kInvalid) {
        bestEnd = FallbackLine(draft, line, chars, best, longestInPiece, final);
    }
    std::int32_t time = line.start;
    std::int32_t longest = 0;
    for (int i = 0; i < k; ++i) {
        chars[i].start = time;
        chars[i].length = best[i];
        time += best[i];
        longest = std::max(longest, best[i]);
    }
    line.rest = bestEnd.rest;
    return longest;
}

}  // namespace

void PlanRhythm(Random& random, Draft& draft) {
    draft.barUnits = (random.Next() % 2 == 0 ? 2 : 4) * kSungQuarter;
    draft.pickup = random.Next() % 2 == 0 ? 0 : kSungQuarter;
    std::int32_t time = 0;
    std::int32_t longest = 0;
    for (int j = 0; j < draft.lineCount; ++j) {
        Line& line = draft.lines[j];
        line.start = time;
        longest =
            std::max(longest, PlanLine(random, draft, line, longest, j + 1 == draft.lineCount));
        const Syllable& last = draft.syllables[line.first + line.count - 1];
        time = last.start + last.length + line.rest;
    }
}

}  // namespace sonvale::singing
