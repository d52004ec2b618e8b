/*
 * Paints one laid-out row, or the score's header, onto a drawing surface; places along a row come
 * ready from the engraving, while heights are worked out here as shares of the digit cell.
 * DrawEngravedRow builds a RowPainter for a single call: it draws the digits with their dots and
 * dashes first, which also finds the sounding note's place, then underlines, arcs, bar marks,
 * characters and chord names. HeaderHeight and DrawEngravedHeader both start from PlanHeader, so
 * the reserved room matches the drawing as long as both get the same score, engraving and width.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "notation/Engraving.h"
#include "notation/NotationLayout.h"
#include "notation/Spelling.h"

namespace sonvale {

namespace {

constexpr const char* kComposerCredit = "吟律坊 曲";
constexpr const char* kPoetCredit = " 词";
// A longer title is cut, so that the header leaves room for the rows.
constexpr std::size_t kMostTitleLines = 3;

// Rounds to the nearest dot, for negative shares too: kTieHeight at a cell of 40 gives -0.8, hence
// -1, one dot above the cell's top.
int Scaled(int cell, double share) {
    return static_cast<int>(std::lround(cell * share));
}

// Draws with a font selected, and puts the one before back.
template <typename Draw>
void WithFont(DrawingSurface& surface, const FontRequest& font, Draw draw) {
    // A failed selection still runs the drawing, in whatever font the surface then has; the
    // restore is skipped so that selections and restores stay paired.
    const bool selected = surface.SelectFont(font);
    draw();
    if (selected) {
        surface.RestoreFont();
    }
}

// Where things stand from the digits' cell top, in shares of the cell.
constexpr double kUpperDot = 0.1;
// Two underlines fall at 0.87 and 0.98 of the cell. LowerDotY reckons from the same numbers to put
// an octave dot beneath the last line.
constexpr double kFirstUnderline = 0.87;
constexpr double kUnderlineStep = 0.11;
constexpr double kDashHeight = 0.52;
constexpr double kBarTop = 0.14;
constexpr double kBarBottom = 0.92;
constexpr double kLyricTop = 1.22;
constexpr double kMarkTop = 2.0;
// Both arc heights are negative, so the arcs start above the digit's cell. A slur starts higher
// and has the larger rise, which keeps it apart from a tie over the same notes.
constexpr double kTieHeight = -0.02;
constexpr double kTieRise = 0.17;
constexpr double kSlurHeight = -0.1;
constexpr double kSlurRise = 0.24;

// Keeps references to the surface, the engraving and the row, so it must not outlive them. Heights
// hang from y_, the digits' cell top, through At; top_ is the row's own top, where the chord names
// stand. One painter serves one Paint call, since lit_ is not cleared.
class RowPainter {
  public:
    RowPainter(DrawingSurface& surface, const Engraving& engraving, const EngravedRow& row,
               int left, int top, const NotePlace* sounding)
        : surface_(surface),
          e_(engraving),
          m_(engraving.metrics),
          row_(row),
          left_(left),
          top_(top),
          y_(top + engraving.digitTop),
          sounding_(sounding) {}

    std::optional<std::pair<int, int>> Paint() {
        WithFont(surface_, FontRequest{kEngravingFace, m_.digitCell, 700}, [&] {
            for (const EngravedNote& note : row_.notes) {
                Digit(note);
            }
        });
        Underlines();
        Arcs();
        Marks();
        if (e_.lyrics) {
            Lyrics();
        }
        if (e_.chords) {
            Chords();
        }
        return lit_;
    }

  private:
    int At(double share) const { return y_ + Scaled(m_.digitCell, share); }
    int Centre(const EngravedNote& note) const { return left_ + note.x + m_.digitWidth / 2; }
    // Compares places in the score, not positions in the row, so the pieces of a cut note, which
    // hold copies of one ScoreNote, light up together.
    bool Lit(const EngravedNote& note) const {
        return sounding_ != nullptr && note.note.place == *sounding_;
    }

    void Digit(const EngravedNote& note) {
        const ScoreNote& sn = note.note;
        const int x = left_ + note.x;
        const int cx = Centre(note);
        // Without a shown octave the digit, its octave dot and its highlight are left out, but the
        // augmentation dot and the dashes below are still drawn.
        if (sn.OctaveShown()) {
            const bool lit = Lit(note);
            if (lit) {
                surface_.SetTextColor(layout::kSoundingColor);
                // Several pieces of the sounding note may stand in this row; the first one's place
                // is kept, as the caller gets a single position.
                if (!lit_) {
                    lit_ = std::pair{x, y_};
                }
            }
            const char digit = sn.Digit();
            surface_.DrawText(x, y_, std::string_view(&digit, 1));
            if (lit) {
                surface_.SetTextColor(0);
            }
            if (sn.octave == 1) {
                surface_.FillDot(cx, At(kUpperDot), m_.dotDiameter);
            } else if (sn.octave == -1) {
                surface_.FillDot(cx, LowerDotY(note), m_.dotDiameter);
            }
        }
        if (note.dotted) {
            surface_.FillDot(DotCentre(note), At(kDashHeight), m_.dotDiameter);
        }
        // Dash k starts k steps right of the digit. With a cell of 40 and a step of 50, the first
        // runs from x + 51 to x + 66 and the second from x + 101 to x + 116.
        for (int k = 1; k <= note.dashes; ++k) {
            const int dx = x + k * note.step;
            surface_.DrawLine(dx + Scaled(m_.digitCell, 0.03), At(kDashHeight),
                              dx + Scaled(m_.digitCell, 0.39), At(kDashHeight));
        }
    }

    // With one or two underlines the dot drops to 0.98 or 1.09 of the cell, a step below the last
    // line, plus half a dot so that its top edge rather than its centre meets that height.
    int LowerDotY(const EngravedNote& note) const {
        return note.underlines == 0
                   ? At(0.92)
                   : At(kFirstUnderline + kUnderlineStep * note.underlines) + m_.dotDiameter / 2;
    }

    // Clear of the digit's widest room.
    int DotCentre(const EngravedNote& note) const {
        // With a dot of 4 the centre lies 5 past the digit's width, which leaves 3 free before the
        // dot's edge. Multiplying before dividing matters, since 5 / 4 alone would give 1.
        return left_ + note.x + m_.digitWidth + 5 * m_.dotDiameter / 4;
    }

    // Where a note's underline ends: past its augmentation dot, if any.
    int UnderlineEnd(const EngravedNote& note) const {
        return note.dotted ? DotCentre(note) + m_.dotDiameter : left_ + note.x + m_.digitWidth;
    }

    // One line under each run of the notes of a group, a second under the
    // sixteenths among them.
    void Underlines() {
        const auto& notes = row_.notes;
        // A run ends at a note without underlines or with another group number. i then jumps to
        // end, which is at least i + 1, so the loop moves on.
        for (std::size_t i = 0; i < notes.size();) {
            if (notes[i].underlines == 0) {
                ++i;
                continue;
            }
            std::size_t end = i + 1;
            while (end < notes.size() && notes[end].underlines > 0 &&
                   notes[end].group == notes[i].group) {
                ++end;
            }
            // Each level draws its own stretches within the run. For underlines 1, 2, 2 the first
            // level gives one line under the three notes and the second a line under the last two;
            // for 2, 1, 2 the second level gives two separate lines.
            for (int level = 1; level <= 2; ++level) {
                const int y = At(kFirstUnderline + kUnderlineStep * (level - 1));
                for (std::size_t a = i; a < end;) {
                    if (notes[a].underlines < level) {
                        ++a;
                        continue;
                    }
                    std::size_t b = a + 1;
                    while (b < end && notes[b].underlines >= level) {
                        ++b;
                    }
                    surface_.DrawLine(left_ + notes[a].x, y, UnderlineEnd(notes[b - 1]), y);
                    a = b;
                }
            }
            i = end;
        }
    }

    // Ties between the pieces of a note and slurs over a melisma; one that
    // goes on in the next row runs to this row's end, and starts the next.
    void Arcs() {
        const auto& notes = row_.notes;
        const int rowLeft = left_;
        const int rowRight = left_ + row_.width;
        const int inset = Scaled(m_.digitCell, 0.06);
        const int tieY = At(kTieHeight);
        const int tieRise = Scaled(m_.digitCell, kTieRise);
        // A row that opens on a later piece of a note takes over the tie that ran to the previous
        // row's end. Rests are left out, since they can be cut into pieces too but are not tied.
        if (!notes.empty() && !notes.front().first && !notes.front().note.IsRest()) {
            surface_.DrawArc(rowLeft, Centre(notes.front()) - inset, tieY, tieRise);
        }
        for (std::size_t i = 0; i < notes.size(); ++i) {
            if (notes[i].tieToNext) {
                // Ties stop an inset short of the note centres, so two that meet at one note leave
                // a gap of twice the inset between them.
                const int to = i + 1 < notes.size() ? Centre(notes[i + 1]) - inset : rowRight;
                surface_.DrawArc(Centre(notes[i]) + inset, to, tieY, tieRise);
            }
        }
        const int slurY = At(kSlurHeight);
        const int slurRise = Scaled(m_.digitCell, kSlurRise);
        bool open = false;
        int from = 0;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            // Start is looked at before stop, so a note carrying both gets a short arc over
            // itself. Slurs reach an inset beyond the centres, outside the ties. A stop with no
            // open start ends a slur from an earlier row, hence the arc from the row's left.
            if (notes[i].slurStarts) {
                open = true;
                from = Centre(notes[i]) - inset;
            }
            if (notes[i].slurStops) {
                surface_.DrawArc(open ? from : rowLeft, Centre(notes[i]) + inset, slurY, slurRise);
                open = false;
            }
        }
        if (open) {
            surface_.DrawArc(from, rowRight, slurY, slurRise);
        }
    }

    void Marks() {
        const int top = At(kBarTop);
        const int bottom = At(kBarBottom);
        const int thin = Scaled(m_.digitCell, 0.12);
        for (const EngravedMark& mark : row_.marks) {
            const int x = left_ + mark.x;
            switch (mark.kind) {
                case MarkKind::Bar:
                    surface_.DrawLine(x, top, x, bottom);
                    break;
                case MarkKind::DoubleBar:
                    surface_.DrawLine(x, top, x, bottom);
                    surface_.DrawLine(x + thin, top, x + thin, bottom);
                    break;
                case MarkKind::FinalBar: {
                    surface_.DrawLine(x, top, x, bottom);
                    const int heavyLeft = x + Scaled(m_.digitCell, 0.15);
                    const int heavyRight = x + FinalBarWidth(m_);
                    // Lines one pen width apart fill the heavy bar without gaps. The pen width
                    // must be above zero, or hx would not reach heavyRight.
                    for (int hx = heavyLeft; hx < heavyRight; hx += m_.penWidth) {
                        surface_.DrawLine(hx, top, hx, bottom);
                    }
                    break;
                }
                case MarkKind::Time:
                    // Digits of half the cell make a fraction about as tall as one note digit: the
                    // lower number starts at 0.56 of the cell and ends at 1.06.
                    TimeSignatureAt(surface_, x, y_, m_.digitCell / 2, mark.time);
                    break;
            }
        }
    }

    void Lyrics() {
        const bool marks = e_.options.toneMarks;
        const int top = At(kLyricTop);
        const int cell = m_.lyricCell;
        WithFont(surface_, FontRequest{kEngravingFace, cell, 400}, [&] {
            for (const EngravedNote& note : row_.notes) {
                // A note's later pieces hold a copy of its character too; the test of first keeps
                // it from being printed again.
                if (!note.first || !note.note.lyric) {
                    continue;
                }
                const NoteLyric& lyric = *note.note.lyric;
                const bool lit = Lit(note);
                // The sounding colour wins over the flagged one. Flagged colours and rhyme lines
                // go away with the tone marks, while the highlight stays.
                const bool coloured = lit || (marks && lyric.flagged);
                if (coloured) {
                    surface_.SetTextColor(lit ? layout::kSoundingColor : layout::kFlaggedColor);
                }
                surface_.DrawTextCentred(Centre(note), top, lyric.text);
                if (coloured) {
                    surface_.SetTextColor(0);
                }
                if (marks && lyric.rhyme) {
                    const int half = Scaled(cell, 0.42);
                    const int under = top + Scaled(cell, 0.93);
                    surface_.DrawLine(Centre(note) - half, under, Centre(note) + half, under);
                }
            }
        });
        if (!marks) {
            return;
        }
        WithFont(surface_, FontRequest{kSymbolFace, m_.markCell, 400}, [&] {
            for (const EngravedNote& note : row_.notes) {
                if (note.first && note.note.lyric) {
                    surface_.DrawTextCentred(Centre(note), At(kMarkTop),
                                             ToneMarkText(note.note.lyric->mark));
                }
            }
        });
    }

    void Chords() {
        // The symbol face has a ♭ of a letter's width.
        WithFont(surface_, FontRequest{kSymbolFace, m_.chordCell, 400}, [&] {
            for (const EngravedNote& note : row_.notes) {
                // A root of 0 means that the note has no chord. The name starts at the digit's
                // left edge instead of being centred.
                if (note.first && note.note.ChordRoot() != 0) {
                    surface_.DrawText(left_ + note.x, top_,
                                      ChordName(note.note.ChordRoot(), e_.keyOffset));
                }
            }
        });
    }

  public:
    // A signature as a fraction, its left at x, its top at y, digits of `cell`.
    static void TimeSignatureAt(DrawingSurface& surface, int x, int y, int cell,
                                const TimeSignature& time) {
        if (time.beats <= 0) {
            return;
        }
        const std::string beats = std::to_string(time.beats);
        const std::string type = std::to_string(time.beatType);
        // The wider number sets the length of the fraction line, and both are centred on it, so in
        // 12/8 the 8 stands under the middle of the 12.
        const int width = std::max(TextWidth(beats, cell), TextWidth(type, cell));
        const int cx = x + (width + 1) / 2;
        WithFont(surface, FontRequest{kEngravingFace, cell, 700}, [&] {
            surface.DrawTextCentred(cx, y, beats);
            surface.DrawTextCentred(cx, y + Scaled(cell, 1.12), type);
        });
        const int line = y + Scaled(cell, 1.04);
        surface.DrawLine(x, line, x + width, line);
    }

  private:
    DrawingSurface& surface_;
    const Engraving& e_;
    const EngraveMetrics& m_;
    const EngravedRow& row_;
    const int left_;
    const int top_;
    const int y_;
    const NotePlace* sounding_;
    std::optional<std::pair<int, int>> lit_;
};

// A text in lines no wider than `width` at `cell`, cut between characters.
std::vector<std::string> Wrapped(const std::string& text, int cell, int width) {
    // Starting with one empty line keeps back() valid and gives an empty text one line as well.
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The first byte of a UTF-8 character tells its length: 词 starts with 0xE8 and takes 3
        // bytes, so no character is split.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string piece = text.substr(i, length);
        // An empty line takes a character whatever its width, so a very small width gives one
        // character per line and no empty lines.
        if (!lines.back().empty() && TextWidth(lines.back() + piece, cell) > width) {
            lines.emplace_back();
        }
        lines.back() += piece;
        i += length;
    }
    return lines;
}

// The header's parts and sizes for a width.
struct HeaderPlan {
    int titleCell = 0;
    std::vector<std::string> title;
    int subtitleCell = 0;
    std::string subtitle;
    int infoCell = 0;
    std::string key;
    std::string tempo;
    std::vector<std::string> credits;
    bool creditsBelow = false;  // too wide beside the key: under it
    int height = 0;
};

HeaderPlan PlanHeader(const Score& score, const Engraving& engraving, int width) {
    const ScoreHeader& h = score.header;
    const int c = engraving.metrics.digitCell;
    HeaderPlan plan;
    const std::string title = h.poemTitle.empty() ? h.pieceTitle : h.poemTitle;
    // A long title is set smaller, down to about a digit's size, then wrapped.
    plan.titleCell = Scaled(c, 1.3);
    const int titleWidth = TextWidth(title, plan.titleCell);
    if (titleWidth > width) {
        // With a digit cell of 40 the title starts at 52; if it is 520 wide in a width of 400 it
        // is set at 40, and it does not go below 36. The 64-bit product keeps the scaling from
        // overflowing.
        plan.titleCell = std::max(
            Scaled(c, 0.9), static_cast<int>(std::int64_t{plan.titleCell} * width / titleWidth));
    }
    plan.title = Wrapped(title, plan.titleCell, width);
    if (plan.title.size() > kMostTitleLines) {
        // The ellipsis goes on even though the third line itself fits, since it stands for the
        // lines dropped here.
        plan.title.resize(kMostTitleLines);
        plan.title.back() = CutWithEllipsis(plan.title.back(), plan.titleCell, width);
    }
    plan.subtitleCell = Scaled(c, 0.55);
    plan.subtitle = h.formName;
    if (!h.rhythmName.empty() && h.noteUnit != 0) {
        plan.subtitle += (plan.subtitle.empty() ? "" : "  ") + h.rhythmName;
    }
    plan.infoCell = Scaled(c, 0.6);
    plan.key = h.songbookKey + (h.modeName.empty() ? "" : " " + h.modeName);
    if (h.quarterTempo > 0) {
        plan.tempo = "♩=" + std::to_string(h.TempoMark());
    }
    if (!h.poemAuthor.empty()) {
        // A name too long for a line is cut, its 词 kept.
        const int room = width - TextWidth(kPoetCredit, plan.infoCell);
        plan.credits.push_back(FittedText(h.poemAuthor, plan.infoCell, room) + kPoetCredit);
    }
    plan.credits.emplace_back(kComposerCredit);
    // The two extra cells leave room for the time signature, which is drawn half a cell after the
    // key and is not part of its text.
    int keyWidth = std::max(TextWidth(plan.key, plan.infoCell) + 2 * plan.infoCell,
                            TextWidth(plan.tempo, plan.infoCell));
    int creditWidth = 0;
    for (const std::string& credit : plan.credits) {
        creditWidth = std::max(creditWidth, TextWidth(credit, plan.infoCell));
    }
    // At least a digit's cell must stay between the two columns: a key of 200, credits of 150 and
    // a cell of 40 need 390, so a width of 380 sends the credits below.
    plan.creditsBelow = keyWidth + creditWidth + c > width;
    const int line = Scaled(plan.infoCell, 1.25);
    // This sum has to repeat the steps DrawEngravedHeader takes down the page. Two info lines are
    // counted even without a tempo; credits at the side fit into them, as there are at most two.
    plan.height = static_cast<int>(plan.title.size()) * plan.titleCell + Scaled(c, 0.15) +
                  (plan.subtitle.empty() ? 0 : plan.subtitleCell + Scaled(c, 0.2)) + 2 * line +
                  (plan.creditsBelow ? static_cast<int>(plan.credits.size()) * line : 0) +
                  Scaled(c, 0.35);
    return plan;
}

}  // namespace

std::optional<std::pair<int, int>> DrawEngravedRow(DrawingSurface& surface,
                                                   const Engraving& engraving, std::size_t row,
                                                   int left, int top, const NotePlace* sounding) {
    // A row index past the end draws nothing and gives the same answer as a row without the
    // sounding note.
    if (row >= engraving.rows.size()) {
        return std::nullopt;
    }
    return RowPainter(surface, engraving, engraving.rows[row], left, top, sounding).Paint();
}

int HeaderHeight(const Score& score, const Engraving& engraving, int width) {
    return PlanHeader(score, engraving, width).height;
}

void DrawEngravedHeader(DrawingSurface& surface, const Score& score, const Engraving& engraving,
                        int left, int top, int width) {
    const HeaderPlan plan = PlanHeader(score, engraving, width);
    const int c = engraving.metrics.digitCell;
    const int centre = left + width / 2;
    int y = top;
    WithFont(surface, FontRequest{kEngravingFace, plan.titleCell, 700}, [&] {
        // y is captured by reference and moves down with each title line, so the parts that follow
        // start beneath the last one.
        for (const std::string& line : plan.title) {
            surface.DrawTextCentred(centre, y, line);
            y += plan.titleCell;
        }
    });
    y += Scaled(c, 0.15);
    if (!plan.subtitle.empty()) {
        WithFont(surface, FontRequest{kEngravingFace, plan.subtitleCell, 400},
                 [&] { surface.DrawTextCentred(centre, y, plan.subtitle); });
        y += plan.subtitleCell + Scaled(c, 0.2);
    }
    const int cell = plan.infoCell;
    const int line = Scaled(cell, 1.25);
    WithFont(surface, FontRequest{kSymbolFace, cell, 400},
             [&] { surface.DrawText(left, y, plan.key); });
    WithFont(surface, FontRequest{kEngravingFace, cell, 400}, [&] {
        // Credits below start under the key and tempo lines at the left; credits beside begin
        // level with the key and are set against the right edge. TextWidth is an upper bound, so a
        // text may end a little short of that edge.
        const int creditsTop = plan.creditsBelow ? y + 2 * line : y;
        for (std::size_t i = 0; i < plan.credits.size(); ++i) {
            const std::string& credit = plan.credits[i];
            const int x = plan.creditsBelow ? left : left + width - TextWidth(credit, cell);
            surface.DrawText(x, creditsTop + static_cast<int>(i) * line, credit);
        }
    });
    // The time signature stands after the key, its fraction line level with
    // the middle of the key's digits.
    const int fraction = Scaled(cell, 0.8);
    // For a cell of 25 the fraction's digits are 20 and its line lies 21 below its top; starting
    // at y + 13 - 21 puts that line at y + 13, about half the key's cell.
    RowPainter::TimeSignatureAt(surface, left + TextWidth(plan.key, cell) + cell / 2,
                                y + Scaled(cell, 0.51) - Scaled(fraction, 1.04), fraction,
                                engraving.firstTime);
    if (!plan.tempo.empty()) {
        WithFont(surface, FontRequest{kSymbolFace, cell, 400},
                 [&] { surface.DrawText(left, y + line, plan.tempo); });
    }
}

}  // namespace sonvale
