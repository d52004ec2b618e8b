#pragma once

#include <cstdint>

#include "notation/DrawingSurface.h"

namespace sonvale::layout {

// One font for every text and glyph; GDI-style weight 1000 is heavier than black.
inline constexpr FontRequest kNotationFont{"Calibri", 36, 1000};

inline constexpr int kHeaderX = 500;
inline constexpr int kTitleX = 100;
inline constexpr int kImageHeaderX = 550;
inline constexpr int kImageTitleX = 50;
inline constexpr int kTopTextY = 50;

// Rows: one per section; offsets below are measured upwards from the base line.
inline constexpr int kFirstBaseLine = 200;
inline constexpr int kRowSpacing = 120;
inline constexpr int kOpeningBarX = 50;
inline constexpr int kFirstNoteX = 68;
inline constexpr int kBarTop = 60;
inline constexpr int kBarBottom = 10;
inline constexpr int kDigitRise = 50;
inline constexpr int kUpperDotRise = 80;
inline constexpr int kLowerDotRise = 40;
inline constexpr int kDotShift = 3;

inline constexpr int kNoteWidth = 36;  // a digit or a dash
inline constexpr int kBarGap = 18;     // from a bar line to the next digit
inline constexpr int kShortNoteDuration = 2;
inline constexpr int kShortNoteSaving = 18;  // such a note takes 18 pixels, not 36
inline constexpr int kShortLineLength = 8;

// Notes are drawn while the count drawn so far is at most this.
inline constexpr int kNoteCap = 1024;
// Dashes stop once the pen is past this; only absurd durations get there, and
// without it they would overflow the pen.
inline constexpr int kMaxPenX = 1 << 20;

// A piece set to a poem: every row takes a band under its base line for the
// characters and, below them, their tone marks. Short notes keep the full
// width there, so that two characters never collide.
inline constexpr int kPoemBand = 84;
inline constexpr FontRequest kPoemFont{"Calibri", 30, 400};
// A face that has all three marks, so that ◐ is not drawn from another,
// smaller one than ○ and ●.
inline constexpr const char* kToneMarkFace = "DejaVu Sans";
inline constexpr FontRequest kToneMarkFont{kToneMarkFace, 20, 400};
inline constexpr int kPoemCharTop = 10;   // below the base line
inline constexpr int kPoemCharShift = 6;  // left of the digit, to centre 30 under about 18
inline constexpr int kToneMarkTop = 48;
inline constexpr int kToneMarkShift = 1;
inline constexpr int kRhymeLineTop = 43;  // a rhyme is underlined
inline constexpr std::uint32_t kFlaggedColor = 0xD00000;
inline constexpr std::uint32_t kSoundingColor = 0x1060D0;  // the note playing now

// The image is this much larger than the extents of the last drawing.
inline constexpr int kImageMarginX = 36;
inline constexpr int kImageMarginY = 120;

}  // namespace sonvale::layout
