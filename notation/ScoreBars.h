#pragma once

#include <cstdint>
#include <vector>

#include "score/Score.h"

namespace sonvale {

// A time signature: `beats` notes of 1/`beatType`. {0, 0} is a bar whose
// length no signature states (senza misura).
struct TimeSignature {
    std::int64_t beats = 0;
    std::int64_t beatType = 0;

    bool operator==(const TimeSignature&) const = default;
};

enum class BarEnd : std::uint8_t { Regular, Double, Final };

// A note's share of a bar: a note that crosses a bar line is cut there into
// pieces tied to each other.
struct BarNote {
    const ScoreNote* note = nullptr;
    std::int64_t start = 0;   // units from the bar's start
    std::int64_t length = 0;  // units
    bool tiedFromPrevious = false;
    bool tiesToNext = false;
    // A melisma: the slur opens on the first piece of a syllable's note that
    // the next notes go on singing, and closes on the last piece of the last.
    bool slurStarts = false;
    bool slurStops = false;
};

struct Bar {
    std::vector<BarNote> notes;
    std::int64_t length = 0;  // units its notes fill
    TimeSignature time;
    bool showsTime = false;  // the first bar, and a bar whose signature is not the one before's
    bool pickup = false;     // the notes before the first bar line
    BarEnd end = BarEnd::Regular;
};

// The bars of a score, as a musician counts them. A piece with a metre has
// bars of its metre, a pickup bar when its lines start before the bar line,
// and its notes tied across bar lines. A classic piece has none: each verse
// line is one bar, a short note is a sixteenth (so a long one is half of a
// quarter-note beat), and each bar's signature is its own length (13/16,
// 3/4, 7/8), shown where it changes. A section of a 长短句 closes a sentence
// and ends in a double bar where a bar ends with it; the last bar is final.
struct ScoreBars {
    std::int64_t unitsPerQuarter = 0;
    std::vector<Bar> bars;
};

ScoreBars BarsOf(const Score& score);

// The signature of a bar of `length` units, in the smallest note value from
// the quarter down that states it; {0, 0} when none up to 1/1024 does in at
// most 128 beats.
TimeSignature TimeFor(std::int64_t length, std::int64_t unitsPerQuarter);

}  // namespace sonvale
