#include "notation/Engraving.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "notation/Spelling.h"

namespace sonvale {

namespace {

constexpr std::int64_t kMostSpread = 1333;

int Scaled(int cell, double share) {
    return static_cast<int>(std::lround(cell * share));
}

// A note's look for a length of `n` sixteenths: a digit of 0, 1 or 2
// underlines, an augmentation dot, dashes.
struct Shape {
    int sixteenths = 0;
    int underlines = 0;
    int dashes = 0;
    bool dotted = false;
};

// The one shape a length takes, or the longest that starts it: a sixteenth,
// an eighth, a dotted eighth, a quarter, a dotted quarter, whole beats with
// dashes. A rest takes one 0 per beat.
Shape FirstShape(std::int64_t n, bool rest) {
    if (n >= 4) {
        if (rest) {
            return {4, 0, 0, false};
        }
        if (n == 6) {
            return {6, 0, 0, true};
        }
        const std::int64_t beats = n / 4;
        return {static_cast<int>(4 * beats), 0, static_cast<int>(beats - 1), false};
    }
    const int small = static_cast<int>(std::max<std::int64_t>(n, 1));
    return {small, small == 1 ? 2 : 1, 0, small == 3};
}

// The items of the stream of a score, before they are put in rows.
struct Item {
    enum class Kind : std::uint8_t { Note, Bar, Time };
    Kind kind = Kind::Note;
    EngravedNote note;
    MarkKind mark = MarkKind::Bar;
    TimeSignature time;
    int advance = 0;
    int slots = 0;  // how many digit places a note takes: it and its dashes
    int verse = 0;  // the running number of its verse line
    bool opensSection = false;
    bool groupBreak = true;  // a row may break after it without cutting an underline
};

class Stream {
  public:
    Stream(const Score& score, const EngraveMetrics& m, const EngraveOptions& options, int rowWidth)
        : score_(score), m_(m), options_(options), rowWidth_(rowWidth) {}

    std::vector<Item> Build(const ScoreBars& bars) {
        const std::int64_t quarter = bars.unitsPerQuarter;
        sixteenth_ = std::max<std::int64_t>(quarter / 4, 1);
        const bool metre = score_.metre.beatsPerBar > 0;
        IndexVerses();
        for (std::size_t b = 0; b < bars.bars.size(); ++b) {
            const Bar& bar = bars.bars[b];
            if (b > 0 && bar.showsTime) {
                Item& time = items_.emplace_back();
                time.kind = Item::Kind::Time;
                time.time = bar.time;
                time.advance = TimeWidth(bar.time) + m_.barAdvance;
                timeItems_.push_back(items_.size() - 1);
            }
            std::int64_t runLength = 0;  // sixteenths in the classic run so far
            for (const BarNote& piece : bar.notes) {
                AddPiece(piece, metre, b, runLength);
            }
            Item& line = items_.emplace_back();
            line.kind = Item::Kind::Bar;
            line.mark = bar.end == BarEnd::Final    ? MarkKind::FinalBar
                        : bar.end == BarEnd::Double ? MarkKind::DoubleBar
                                                    : MarkKind::Bar;
            line.advance =
                line.mark == MarkKind::Bar ? m_.barAdvance : m_.barAdvance + m_.digitCell / 6;
            line.verse = lastVerse_;
        }
        // A signature goes with the verse line of the note after it.
        for (const std::size_t t : timeItems_) {
            if (t + 1 < items_.size()) {
                items_[t].verse = items_[t + 1].verse;
                items_[t].opensSection = items_[t + 1].opensSection;
                items_[t + 1].opensSection = false;
            }
        }
        return std::move(items_);
    }

  private:
    // Verse lines are numbered through the piece; a section's first note opens it.
    void IndexVerses() {
        int verse = 0;
        for (const ScoreSection& section : score_.sections) {
            bool first = true;
            for (const ScoreLine& line : section.lines) {
                for (std::size_t n = 0; n < line.notes.size(); ++n) {
                    verseOf_.emplace_back(&line.notes[n], std::pair{verse, first && n == 0});
                }
                first = first && line.notes.empty();
                ++verse;
            }
        }
    }

    std::pair<int, bool> VerseOf(const ScoreNote* note) const {
        // Notes come in order: the search starts where the last one ended.
        for (; cursor_ < verseOf_.size(); ++cursor_) {
            if (verseOf_[cursor_].first == note) {
                return verseOf_[cursor_].second;
            }
        }
        return {lastVerse_, false};
    }

    int TimeWidth(const TimeSignature& time) const {
        const int cell = m_.digitCell / 2;
        return std::max(TextWidth(std::to_string(time.beats), cell),
                        TextWidth(std::to_string(time.beatType), cell));
    }

    // Cuts a bar's piece of a note into shapes: at beats in a metre, else
    // only where one shape cannot hold the length.
    void AddPiece(const BarNote& piece, bool metre, std::size_t bar, std::int64_t& runLength) {
        const ScoreNote& note = *piece.note;
        const bool rest = note.IsRest();
        std::int64_t at = piece.start / sixteenth_;
        std::int64_t left = std::max<std::int64_t>(piece.length / sixteenth_, 1);
        const auto [verse, opens] = VerseOf(&note);
        bool first = !piece.tiedFromPrevious;
        bool opensHere = opens && first;
        int zeros = 0;
        while (left > 0) {
            Shape shape;
            const std::int64_t inBeat = at % 4;
            if (metre && inBeat != 0 && left > 4 - inBeat) {
                shape = FirstShape(4 - inBeat, rest);
            } else {
                // A rest longer than a row would hold in 0s goes on in dashes,
                // so that no length makes more digits than a row holds.
                shape = FirstShape(left, rest && zeros <= MaxDashes());
            }
            zeros += rest ? 1 : 0;
            shape.dashes = std::min(shape.dashes, MaxDashes());
            const bool lastShape = shape.sixteenths >= left;
            Item& item = items_.emplace_back();
            item.verse = verse;
            item.opensSection = opensHere;
            EngravedNote& out = item.note;
            out.note = note;
            out.underlines = shape.underlines;
            out.dashes = shape.dashes;
            out.dotted = shape.dotted;
            out.first = first;
            out.tieToNext = !rest && (!lastShape || piece.tiesToNext);
            out.slurStarts = piece.slurStarts && first;
            out.slurStops = piece.slurStops && lastShape;
            if (metre) {
                out.group = static_cast<int>(static_cast<std::int64_t>(bar) * 64 + at / 4);
            } else {
                // Runs of up to a quarter from the bar's start.
                if (shape.sixteenths >= 4 || runLength + shape.sixteenths > 4 || runLength == 0) {
                    ++runId_;
                    runLength = 0;
                }
                runLength = shape.sixteenths >= 4 ? 0 : runLength + shape.sixteenths;
                out.group = runId_;
            }
            item.slots = 1 + shape.dashes;
            item.advance = Advance(out);
            at += shape.sixteenths;
            left -= shape.sixteenths;
            first = false;
            opensHere = false;
        }
        lastVerse_ = verse;
        // Where the next note opens another run, a row may break.
        MarkGroupBreaks();
    }

    void MarkGroupBreaks() {
        for (std::size_t i = groupsMarked_; i + 1 < items_.size(); ++i) {
            const Item& a = items_[i];
            const Item& b = items_[i + 1];
            items_[i].groupBreak = a.kind != Item::Kind::Note || b.kind != Item::Kind::Note ||
                                   a.note.group != b.note.group || a.note.underlines == 0;
        }
        groupsMarked_ = items_.empty() ? 0 : items_.size() - 1;
    }

    // No note, however long, runs off a row.
    int MaxDashes() const {
        return std::max(0, (rowWidth_ - m_.noteAdvance) / std::max(m_.noteAdvance, 1));
    }

    int Advance(const EngravedNote& out) const {
        int advance = m_.noteAdvance * (1 + out.dashes) + (out.dotted ? m_.dotAdvance : 0);
        // Room for the character and the chord name, so that none touches the next.
        if (out.first && out.note.lyric && score_.sung) {
            advance = std::max(advance, TextWidth(out.note.lyric->text, m_.lyricCell) + m_.textGap);
        }
        if (out.first && options_.chordNames && out.note.ChordRoot() != 0) {
            const std::string name = ChordName(out.note.ChordRoot(), score_.header.keyOffset);
            advance = std::max(advance, TextWidth(name, m_.chordCell) + m_.textGap);
        }
        return advance;
    }

    const Score& score_;
    const EngraveMetrics& m_;
    const EngraveOptions& options_;
    const int rowWidth_;
    std::int64_t sixteenth_ = 1;
    std::vector<Item> items_;
    std::vector<std::size_t> timeItems_;
    std::vector<std::pair<const ScoreNote*, std::pair<int, bool>>> verseOf_;
    mutable std::size_t cursor_ = 0;
    std::size_t groupsMarked_ = 0;
    int lastVerse_ = 0;
    int runId_ = 0;
};

// Puts the items in rows: a section opens a row, a verse line that does not
// fit goes to the next, and one wider than a row is cut at a bar line, else
// between underline groups, else between notes.
std::vector<std::vector<const Item*>> FillRows(const std::vector<Item>& items, int width) {
    std::vector<std::vector<const Item*>> rows;
    std::vector<const Item*> row;
    int x = 0;
    auto flush = [&] {
        if (!row.empty()) {
            rows.push_back(std::move(row));
            row.clear();
        }
        x = 0;
    };
    std::size_t i = 0;
    while (i < items.size()) {
        std::size_t end = i + 1;
        while (end < items.size() && items[end].verse == items[i].verse &&
               !items[end].opensSection) {
            ++end;
        }
        int chunk = 0;
        for (std::size_t k = i; k < end; ++k) {
            chunk += items[k].advance;
        }
        if (items[i].opensSection || (!row.empty() && x + chunk > width)) {
            flush();
        }
        if (x + chunk <= width || row.empty()) {
            for (std::size_t k = i; k < end; ++k) {
                // A bar line closes its bar on the row: the line stands where the
                // last note's room ends.
                const bool overflows =
                    items[k].kind == Item::Kind::Bar ? x > width : x + items[k].advance > width;
                if (overflows && !row.empty()) {
                    // Back to the best break in the row: after a bar line, else
                    // between underline groups, else here.
                    std::size_t cut = 0;
                    for (std::size_t r = row.size(); r-- > 0 && cut == 0;) {
                        if (row[r]->kind == Item::Kind::Bar) {
                            cut = r + 1;
                        }
                    }
                    for (std::size_t r = row.size(); r-- > 1 && cut == 0;) {
                        if (row[r - 1]->groupBreak && row[r - 1]->kind != Item::Kind::Time) {
                            cut = r;
                        }
                    }
                    if (cut == 0) {
                        cut = row.size();
                    }
                    std::vector<const Item*> carried(row.begin() + static_cast<long>(cut),
                                                     row.end());
                    row.resize(cut);
                    flush();
                    row = std::move(carried);
                    for (const Item* item : row) {
                        x += item->advance;
                    }
                }
                row.push_back(&items[k]);
                x += items[k].advance;
            }
        }
        i = end;
    }
    flush();
    return rows;
}

// A row's items given their places, each note's room widened by `spread`
// (in thousandths), so that every row of a score has notes as far apart.
EngravedRow PlaceRow(const std::vector<const Item*>& items, int indent, int spread) {
    EngravedRow row;
    int x = indent;
    for (const Item* item : items) {
        int advance = item->advance;
        if (item->kind == Item::Kind::Note) {
            advance = static_cast<int>(std::int64_t{advance} * spread / 1000);
        }
        switch (item->kind) {
            case Item::Kind::Note: {
                EngravedNote note = item->note;
                note.x = x;
                note.step = advance / item->slots;
                row.notes.push_back(note);
                break;
            }
            case Item::Kind::Bar:
                row.marks.push_back({item->mark, x, {}});
                break;
            case Item::Kind::Time:
                row.marks.push_back({MarkKind::Time, x, item->time});
                break;
        }
        x += advance;
    }
    row.width = x;
    return row;
}

}  // namespace

int TextWidth(std::string_view text, int cell) {
    double width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (lead >= '0' && lead <= '9') {
            width += 0.5;
        } else if (lead == 'm' || lead == 'w' || lead == 'M' || lead == 'W') {
            width += 1.0;
        } else if (length == 1) {
            width += 0.75;
        } else if (length == 3 && lead == 0xE2) {
            width += 0.8;  // symbols: ♩ ♭ ○ ● ◐
        } else {
            width += 0.92;
        }
        i += length;
    }
    return static_cast<int>(std::ceil(width * cell));
}

std::string CutWithEllipsis(std::string text, int cell, int width) {
    while (!text.empty() && TextWidth(text + "…", cell) > width) {
        std::size_t end = text.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end;
        }
        text.resize(end);
    }
    return text + "…";
}

std::string FittedText(std::string text, int cell, int width) {
    return TextWidth(text, cell) > width ? CutWithEllipsis(std::move(text), cell, width) : text;
}

int FinalBarWidth(const EngraveMetrics& m) {
    return Scaled(m.digitCell, 0.3);
}

EngraveMetrics MetricsFor(int digitCell, int penWidth) {
    const int c = std::max(digitCell, 8);
    EngraveMetrics m;
    m.digitCell = c;
    m.digitWidth = Scaled(c, 0.42);
    m.noteAdvance = Scaled(c, 0.75);
    m.dotAdvance = Scaled(c, 0.3);
    m.barAdvance = Scaled(c, 0.32);
    m.lyricCell = Scaled(c, 0.8);
    m.markCell = Scaled(c, 0.42);
    m.chordCell = Scaled(c, 0.5);
    m.textGap = Scaled(c, 0.12);
    m.dotDiameter = std::max(2, Scaled(c, 0.13));
    m.penWidth = std::max(penWidth, 1);
    m.rowGap = Scaled(c, 0.5);
    return m;
}

Engraving Engrave(const Score& score, int rowWidth, int digitCell, int penWidth,
                  const EngraveOptions& options) {
    Engraving engraving;
    engraving.options = options;
    engraving.metrics = MetricsFor(digitCell, penWidth);
    const EngraveMetrics& m = engraving.metrics;
    engraving.rowWidth = std::max(rowWidth, 4 * m.noteAdvance);
    engraving.lyrics = score.sung;
    engraving.keyOffset = score.header.keyOffset;
    const ScoreBars bars = BarsOf(score);
    if (!bars.bars.empty()) {
        engraving.firstTime = bars.bars.front().time;
    }
    for (const Bar& bar : bars.bars) {
        for (const BarNote& piece : bar.notes) {
            engraving.chords =
                engraving.chords || (options.chordNames && piece.note->ChordRoot() != 0);
        }
    }
    const int c = m.digitCell;
    const int chordBand = engraving.chords ? Scaled(c, 0.55) : 0;
    engraving.digitTop = chordBand + Scaled(c, 0.45);
    const int below = !engraving.lyrics   ? Scaled(c, 1.2)
                      : options.toneMarks ? Scaled(c, 2.45)
                                          : Scaled(c, 2.05);
    engraving.rowHeight = engraving.digitTop + below + m.rowGap;

    // A character overhangs its digit's left a little, and a final bar's
    // heavy line the bar line's place: rows leave them room.
    const int indent = engraving.lyrics ? Scaled(c, 0.2) : 0;
    const int room = engraving.rowWidth - indent - FinalBarWidth(m);
    const std::vector<Item> items = Stream(score, m, options, room).Build(bars);
    const auto rows = FillRows(items, room);
    // The notes spread evenly so that the fullest row reaches the margin,
    // a third more room at most.
    std::int64_t spread = kMostSpread;
    for (const auto& row : rows) {
        std::int64_t natural = indent;
        std::int64_t notes = 0;
        for (const Item* item : row) {
            natural += item->advance;
            notes += item->kind == Item::Kind::Note ? item->advance : 0;
        }
        // A closing bar line needs no room after it.
        if (!row.empty() && row.back()->kind == Item::Kind::Bar) {
            natural -= row.back()->advance;
        }
        if (notes > 0) {
            spread = std::min(spread, 1000 + (room + indent - natural) * 1000 / notes);
        }
    }
    for (const auto& row : rows) {
        engraving.rows.push_back(
            PlaceRow(row, indent, static_cast<int>(std::max<std::int64_t>(spread, 1000))));
    }
    return engraving;
}

}  // namespace sonvale
