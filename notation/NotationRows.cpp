#include "notation/NotationRows.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/Song.h"
#include "notation/NotationLayout.h"

namespace sonvale {

namespace {

using namespace layout;

// Draws the note at pen position x on the row with base line y and returns the
// pen position after it.
int DrawNote(DrawingSurface& surface, int x, int y, std::uint16_t storedPitch,
             std::int32_t duration, std::int32_t noteUnit) {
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
        x -= kShortNoteSaving;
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

}  // namespace

RowExtents DrawRows(DrawingSurface& surface, const Song& song) {
    RowExtents extents;
    int drawn = 0;
    // The counts are clamped so that a damaged record never reads past the arrays.
    const int sections = std::clamp(song.sectionCount, 0, kMaxSections);
    for (int s = 0; s < sections; ++s) {
        const int y = kFirstBaseLine + kRowSpacing * s;
        surface.DrawLine(kOpeningBarX, y - kBarTop, kOpeningBarX, y - kBarBottom);
        int x = kFirstNoteX;
        const int lines = std::clamp(song.lineCount[s], 0, kMaxLines);
        for (int l = 0; l < lines; ++l) {
            const int notes = std::clamp(song.noteCount[s][l], 0, kMaxNotes);
            // Slot notes - 1 sounds first, so it stands leftmost.
            for (int n = notes - 1; n >= 0 && drawn <= kNoteCap; --n, ++drawn) {
                x = DrawNote(surface, x, y, song.pitch[s][l][n], song.duration[s][l][n],
                             song.noteUnit);
            }
            surface.DrawLine(x, y - kBarTop, x, y - kBarBottom);
            x += kBarGap;
            extents.x = std::max(extents.x, x);
            extents.y = std::max(extents.y, y - kDigitRise);
        }
    }
    return extents;
}

}  // namespace sonvale
