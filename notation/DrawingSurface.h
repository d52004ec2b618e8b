#pragma once

#include <cstdint>
#include <string_view>

namespace sonvale {

// What the notation asks of a font; the surface resolves the face.
struct FontRequest {
    const char* face;
    int height;  // character cell height in pixels, ascent plus descent
    int weight;  // 1..1000; 700 is bold
};

// The few operations the notation needs. Coordinates are device pixels,
// origin at the top left, y growing downwards.
class DrawingSurface {
  public:
    virtual ~DrawingSurface() = default;

    // Returns false when the font cannot be made; the current font stays then.
    virtual bool SelectFont(const FontRequest& font) = 0;
    // Puts back the font that the last successful SelectFont replaced.
    virtual void RestoreFont() = 0;

    // `text` is UTF-8; (x, y) is the top-left corner of its character cell.
    virtual void DrawText(int x, int y, std::string_view text) = 0;
    // `text` centred on cx; y is the top of its character cell.
    virtual void DrawTextCentred(int cx, int y, std::string_view text) = 0;
    // Covers the start point but not the end point.
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
    // A curve from (x1, y) to (x2, y) bowing `rise` upwards at its middle: a
    // tie or a slur, in the line's pen.
    virtual void DrawArc(int x1, int x2, int y, int rise) = 0;
    // A black disc `diameter` across, centred on (cx, cy): an octave or
    // augmentation dot.
    virtual void FillDot(int cx, int cy, int diameter) = 0;
    // Fills [x1, x2) x [y1, y2) white and outlines it one pixel wide in black.
    virtual void DrawRectangle(int x1, int y1, int x2, int y2) = 0;
    // The colour of the text drawn from now on, as 0xRRGGBB; black at first.
    // Lines and rectangles stay black.
    virtual void SetTextColor(std::uint32_t rgb) = 0;
};

}  // namespace sonvale
