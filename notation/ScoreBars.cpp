#include "notation/ScoreBars.h"

#include <algorithm>

namespace sonvale {

namespace {

// A record without a unit is counted as if its short note were 4 units.
constexpr std::int64_t kFallbackUnit = 4;
constexpr std::int32_t kLyricForm = 7;
// Past this many beats a bar is no more counted than one of no signature.
constexpr std::int64_t kMaxBeats = 128;

struct Placed {
    const ScoreNote* note;
    bool endsSection;
};

// The notes in the order heard, each knowing whether it closes its section.
std::vector<Placed> NotesInOrder(const Score& score) {
    std::vector<Placed> notes;
    for (const ScoreSection& section : score.sections) {
        for (std::size_t l = 0; l < section.lines.size(); ++l) {
            const ScoreLine& line = section.lines[l];
            for (std::size_t n = 0; n < line.notes.size(); ++n) {
                const bool last = l + 1 == section.lines.size() && n + 1 == line.notes.size();
                notes.push_back({&line.notes[n], last});
            }
        }
    }
    return notes;
}

void MarkShownTimes(std::vector<Bar>& bars) {
    for (std::size_t b = 0; b < bars.size(); ++b) {
        bars[b].showsTime = b == 0 || bars[b].time != bars[b - 1].time;
    }
}

// One bar per verse line that has notes.
std::vector<Bar> LineBars(const Score& score, std::int64_t quarter) {
    std::vector<Bar> bars;
    const bool stanzas = score.header.form == kLyricForm;
    for (const ScoreSection& section : score.sections) {
        for (std::size_t l = 0; l < section.lines.size(); ++l) {
            const ScoreLine& line = section.lines[l];
            if (line.notes.empty()) {
                continue;
            }
            Bar& bar = bars.emplace_back();
            for (const ScoreNote& note : line.notes) {
                const std::int64_t length = std::max<std::int64_t>(note.units, 0);
                bar.notes.push_back({&note, bar.length, length, false, false});
                bar.length += length;
            }
            bar.time = TimeFor(bar.length, quarter);
            if (stanzas && l + 1 == section.lines.size()) {
                bar.end = BarEnd::Double;
            }
        }
    }
    return bars;
}

// Bars of the metre; MakeScore keeps a metre only where every note spans a
// bounded number of bars.
std::vector<Bar> MetreBars(const Score& score, std::int64_t barUnits) {
    std::vector<Bar> bars;
    const std::vector<Placed> notes = NotesInOrder(score);
    const std::int64_t pickup = score.metre.pickupUnits;
    const bool stanzas = score.header.form == kLyricForm;
    const TimeSignature time{score.metre.beatsPerBar, 4};
    // Bar lines stand at pickup + k × barUnits.
    std::int64_t barStart = 0;
    std::int64_t barEnd = pickup > 0 ? pickup : barUnits;
    auto open = [&] {
        Bar& bar = bars.emplace_back();
        bar.time = time;
        bar.pickup = bars.size() == 1 && pickup > 0;
    };
    open();
    for (const Placed& placed : notes) {
        const ScoreNote& note = *placed.note;
        std::int64_t at = note.time;
        const std::int64_t end = note.time + note.units;
        while (at < end) {
            if (at >= barEnd) {
                open();
                barStart = barEnd;
                barEnd += barUnits;
                continue;
            }
            const std::int64_t pieceEnd = std::min(end, barEnd);
            Bar& bar = bars.back();
            bar.notes.push_back(
                {&note, at - barStart, pieceEnd - at, at > note.time, pieceEnd < end});
            bar.length = pieceEnd - barStart;
            at = pieceEnd;
        }
        if (placed.endsSection && stanzas && end == barEnd) {
            bars.back().end = BarEnd::Double;
        }
    }
    if (bars.back().notes.empty()) {
        bars.pop_back();
    }
    return bars;
}

// A slur over each syllable's note and the notes that go on singing it; a
// note that goes on after a rest has nothing to join.
void MarkSlurs(std::vector<Bar>& bars) {
    BarNote* head = nullptr;  // first piece of the note that may open a slur
    BarNote* last = nullptr;  // last piece of its latest continuation
    auto close = [&] {
        if (head != nullptr && last != nullptr) {
            head->slurStarts = true;
            last->slurStops = true;
        }
        head = nullptr;
        last = nullptr;
    };
    for (Bar& bar : bars) {
        for (BarNote& piece : bar.notes) {
            const ScoreNote& note = *piece.note;
            if (piece.tiedFromPrevious) {
                if (last != nullptr) {
                    last = &piece;
                }
                continue;
            }
            if (note.continuesSyllable && head != nullptr) {
                last = &piece;
                continue;
            }
            close();
            if (!note.IsRest() && !note.continuesSyllable) {
                head = &piece;
            }
        }
    }
    close();
}

}  // namespace

TimeSignature TimeFor(std::int64_t length, std::int64_t unitsPerQuarter) {
    const std::int64_t whole = 4 * unitsPerQuarter;
    if (length > 0 && whole > 0 && length <= kMaxBeats * whole) {
        for (std::int64_t beatType = 4; beatType <= 1024; beatType *= 2) {
            if ((length * beatType) % whole == 0 && length * beatType / whole <= kMaxBeats) {
                return {length * beatType / whole, beatType};
            }
        }
    }
    return {};
}

ScoreBars BarsOf(const Score& score) {
    ScoreBars result;
    const std::int64_t unit = score.beat.unitsPerBeat > 0 ? score.beat.unitsPerBeat : kFallbackUnit;
    result.unitsPerQuarter = score.beat.note == BeatNote::Quarter ? unit : 4 * unit;
    const std::int64_t barUnits = score.metre.BarUnits(score.beat);
    result.bars =
        barUnits > 0 ? MetreBars(score, barUnits) : LineBars(score, result.unitsPerQuarter);
    MarkShownTimes(result.bars);
    MarkSlurs(result.bars);
    if (!result.bars.empty()) {
        result.bars.back().end = BarEnd::Final;
    }
    return result;
}

}  // namespace sonvale
