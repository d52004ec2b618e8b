#include "notation/NotationRows.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "notation/NotationLayout.h"

namespace sonvale {

namespace {

using namespace layout;

// Draws the note at pen position x on the row with base line y and returns the
// pen position after it.
int DrawNote(DrawingSurface& surface, int x, int y, std::uint16_t storedPitch,
             std::int32_t duration, std::int32_t noteUnit, bool keepShortWidth) {
    // The bits above the degree are an octave mark, read as a signed number.
    const auto pitch = static_cast<std::int16_t>(storedPitch);
    const int degree = pitch & 0xF;
    const int octave = pitch >> 4;
    if (octave >= -1 && octave <= 1) {
        if (octave == 1) {
            surface.DrawText(x + kDotShift, y - kUpperDotRise, ".");
        } else if (octave == -1) {
            surface.DrawText(x + kDotShift, y - kLowerDotRise, ".");
        }
        surface.DrawText(x, y - kDigitRise, std::to_string(degree).substr(0, 1));
    }
    if (duration == kShortNoteDuration) {
        surface.DrawLine(x, y, x + kShortLineLength, y);
        if (!keepShortWidth) {
            x -= kShortNoteSaving;
        }
    }
    // A unit of 0 or below comes only from a damaged file: no dashes then.
    if (noteUnit > 0) {
        const std::int32_t units = duration / noteUnit;
        for (std::int32_t i = 1; i < units && x <= kMaxPenX; ++i) {
            x += kNoteWidth;
            surface.DrawText(x, y - kDigitRise, "-");
        }
    }
    return x + kNoteWidth;
}

struct Placed {
    int x;
    const PoemSyllable* syllable;
    bool sounding;
};

// ○ 平, ● 仄, ◐ a character of two classes that the form or usage settled.
const char* ToneMark(const PoemSyllable& c) {
    if (c.Settled()) {
        return "◐";
    }
    return c.tone == Tone::Level ? "○" : "●";
}

void DrawPoemBand(DrawingSurface& surface, int y, const std::vector<Placed>& placed) {
    const bool charFont = surface.SelectFont(kPoemFont);
    for (const Placed& p : placed) {
        const bool coloured = p.sounding || p.syllable->flagged;
        if (coloured) {
            surface.SetTextColor(p.sounding ? kSoundingColor : kFlaggedColor);
        }
        surface.DrawText(p.x - kPoemCharShift, y + kPoemCharTop, p.syllable->text);
        if (coloured) {
            surface.SetTextColor(0);
        }
        if (p.syllable->rhyme) {
            const int left = p.x - kPoemCharShift;
            surface.DrawLine(left, y + kRhymeLineTop, left + kPoemFont.height, y + kRhymeLineTop);
        }
    }
    if (charFont) {
        surface.RestoreFont();
    }
    const bool markFont = surface.SelectFont(kToneMarkFont);
    for (const Placed& p : placed) {
        surface.DrawText(p.x - kToneMarkShift, y + kToneMarkTop, ToneMark(*p.syllable));
    }
    if (markFont) {
        surface.RestoreFont();
    }
}

}  // namespace

RowExtents DrawRows(DrawingSurface& surface, const Song& song, const SongPoem* poem,
                    const NotePlace* sounding) {
    poem = FittingPoem(song, poem);
    const int spacing = kRowSpacing + (poem != nullptr ? kPoemBand : 0);
    std::vector<Placed> placed;
    RowExtents extents;
    int drawn = 0;
    // The counts are clamped so that a damaged record never reads past the arrays.
    const int sections = std::clamp(song.sectionCount, 0, kMaxSections);
    for (int s = 0; s < sections; ++s) {
        const int y = kFirstBaseLine + spacing * s;
        placed.clear();
        surface.DrawLine(kOpeningBarX, y - kBarTop, kOpeningBarX, y - kBarBottom);
        int x = kFirstNoteX;
        const int lines = std::clamp(song.lineCount[s], 0, kMaxLines);
        for (int l = 0; l < lines; ++l) {
            const int notes = std::clamp(song.noteCount[s][l], 0, kMaxNotes);
            // Slot notes - 1 sounds first, so it stands leftmost.
            for (int n = notes - 1; n >= 0 && drawn <= kNoteCap; --n, ++drawn) {
                const bool lit = sounding != nullptr && *sounding == NotePlace{s, l, n};
                if (poem != nullptr) {
                    const auto& chars = poem->sections[static_cast<std::size_t>(s)]
                                            .lines[static_cast<std::size_t>(l)]
                                            .chars;
                    placed.push_back({x, &chars[static_cast<std::size_t>(notes - 1 - n)], lit});
                }
                if (lit) {
                    surface.SetTextColor(kSoundingColor);
                    extents.sounding = std::pair{x, y};
                }
                x = DrawNote(surface, x, y, song.pitch[s][l][n], song.duration[s][l][n],
                             song.noteUnit, poem != nullptr);
                if (lit) {
                    surface.SetTextColor(0);
                }
            }
            surface.DrawLine(x, y - kBarTop, x, y - kBarBottom);
            x += kBarGap;
            extents.x = std::max(extents.x, x);
            extents.y = std::max(extents.y, y - kDigitRise + (poem != nullptr ? kPoemBand : 0));
        }
        if (!placed.empty()) {
            DrawPoemBand(surface, y, placed);
        }
    }
    return extents;
}

}  // namespace sonvale
