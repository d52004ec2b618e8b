/*
 * Lays a score out as numbered notation, one row per section: a pen position runs from left to
 * right, and each note drawn moves it on. Notes that carry a lyric are collected with their pen
 * positions while the row is drawn, and their characters and tone marks follow once the row is
 * done. That way the font changes twice per row, not at each syllable, and the notes keep the font
 * the caller selected.
 */
#include "notation/NotationRows.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "notation/NotationLayout.h"

namespace sonvale {

namespace {

using namespace layout;

// Draws the note at pen position x on the row with base line y and returns the
// pen position after it.
int DrawNote(DrawingSurface& surface, int x, int y, const ScoreNote& note, bool keepShortWidth) {
    if (note.OctaveShown()) {
        if (note.octave == 1) {
            surface.DrawText(x + kDotShift, y - kUpperDotRise, ".");
        } else if (note.octave == -1) {
            surface.DrawText(x + kDotShift, y - kLowerDotRise, ".");
        }
        const char digit = note.Digit();
        surface.DrawText(x, y - kDigitRise, std::string_view(&digit, 1));
    }
    // The pen steps back so that the full width added at the end leaves 18: a short note at 68
    // returns 86, or 104 when the width is kept.
    if (note.units == kShortNoteDuration) {
        surface.DrawLine(x, y, x + kShortLineLength, y);
        if (!keepShortWidth) {
            x -= kShortNoteSaving;
        }
    }
    // A dash for each further beat. A unit of 0 or below comes only from a
    // damaged file: no beat, no dashes then.
    const std::int64_t beats = note.WholeBeats();
    // Counts from 1 because the digit itself stands for the first beat: three beats at 68 put
    // dashes at 104 and 140, and the pen ends at 176.
    for (std::int64_t i = 1; i < beats && x <= kMaxPenX; ++i) {
        x += kNoteWidth;
        surface.DrawText(x, y - kDigitRise, "-");
    }
    return x + kNoteWidth;
}

// The lyric pointer refers into the score, so an entry is good only while that score lives
// unchanged.
struct Placed {
    int x;
    const NoteLyric* lyric;
    bool sounding;
};

void DrawPoemBand(DrawingSurface& surface, int y, const std::vector<Placed>& placed) {
    const bool charFont = surface.SelectFont(kPoemFont);
    for (const Placed& p : placed) {
        // The sounding colour wins over the flagged one. Black is set again after the character,
        // since the colour stays on the surface for later texts.
        const bool coloured = p.sounding || p.lyric->flagged;
        if (coloured) {
            surface.SetTextColor(p.sounding ? kSoundingColor : kFlaggedColor);
        }
        surface.DrawText(p.x - kPoemCharShift, y + kPoemCharTop, p.lyric->text);
        if (coloured) {
            surface.SetTextColor(0);
        }
        if (p.lyric->rhyme) {
            const int left = p.x - kPoemCharShift;
            surface.DrawLine(left, y + kRhymeLineTop, left + kPoemFont.height, y + kRhymeLineTop);
        }
    }
    if (charFont) {
        surface.RestoreFont();
    }
    const bool markFont = surface.SelectFont(kToneMarkFont);
    for (const Placed& p : placed) {
        surface.DrawText(p.x - kToneMarkShift, y + kToneMarkTop, ToneMarkText(p.lyric->mark));
    }
    if (markFont) {
        surface.RestoreFont();
    }
}

}  // namespace

RowExtents DrawRows(DrawingSurface& surface, const Score& score, const NotePlace* sounding) {
    const int band = score.sung ? kPoemBand : 0;
    const int spacing = kRowSpacing + band;
    std::vector<Placed> placed;
    RowExtents extents;
    int drawn = 0;
    for (std::size_t s = 0; s < score.sections.size(); ++s) {
        // The second row of a sung score lies at 200 + 204 = 404, of any other at 320.
        const int y = kFirstBaseLine + spacing * static_cast<int>(s);
        placed.clear();
        surface.DrawLine(kOpeningBarX, y - kBarTop, kOpeningBarX, y - kBarBottom);
        int x = kFirstNoteX;
        for (const ScoreLine& line : score.sections[s].lines) {
            // The count runs on across sections. Once it passes the cap, later lines draw no notes
            // but still get their bar line and gap.
            for (auto note = line.notes.begin(); note != line.notes.end() && drawn <= kNoteCap;
                 ++note, ++drawn) {
                const bool lit = sounding != nullptr && *sounding == note->place;
                if (note->lyric) {
                    placed.push_back({x, &*note->lyric, lit});
                }
                if (lit) {
                    surface.SetTextColor(kSoundingColor);
                    extents.sounding = std::pair{x, y};
                }
                x = DrawNote(surface, x, y, *note, score.sung);
                if (lit) {
                    surface.SetTextColor(0);
                }
            }
            surface.DrawLine(x, y - kBarTop, x, y - kBarBottom);
            x += kBarGap;
            extents.x = std::max(extents.x, x);
            extents.y = std::max(extents.y, y - kDigitRise + band);
        }
        if (!placed.empty()) {
            DrawPoemBand(surface, y, placed);
        }
    }
    return extents;
}

}  // namespace sonvale
