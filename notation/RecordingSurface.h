#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "notation/DrawingSurface.h"

namespace sonvale {

// One recorded operation; a SelectFont keeps the face in `text`, the cell
// height in x1 and the weight in y1. A text keeps its colour, 0xRRGGBB. A
// centred text keeps its centre in x1; an arc its ends in x1 and x2, its
// height in y1 and its rise in y2; a dot its centre and its diameter in x2.
struct DrawOp {
    enum class Kind { SelectFont, RestoreFont, Text, CentredText, Line, Rectangle, Arc, Dot };
    Kind kind;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    std::string text;
    std::uint32_t color = 0;
};

// Keeps every operation in order, for tests and for `sonvale-cli ops`.
class RecordingSurface final : public DrawingSurface {
  public:
    bool SelectFont(const FontRequest& font) override;
    void RestoreFont() override;
    void DrawText(int x, int y, std::string_view text) override;
    void DrawTextCentred(int cx, int y, std::string_view text) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void DrawArc(int x1, int x2, int y, int rise) override;
    void FillDot(int cx, int cy, int diameter) override;
    void DrawRectangle(int x1, int y1, int x2, int y2) override;
    void SetTextColor(std::uint32_t rgb) override;

    const std::vector<DrawOp>& Ops() const { return ops_; }

    // "rect X1 Y1 X2 Y2", "text X Y STRING", "ctext CX Y STRING", "line X1
    // Y1 X2 Y2", "arc X1 X2 Y RISE", "dot CX CY DIAMETER" and "color RRGGBB"
    // before a text whose colour differs from the text before it (black at
    // first), one per line; font changes are left out.
    std::vector<std::string> Lines() const;

  private:
    std::vector<DrawOp> ops_;
    std::uint32_t textColor_ = 0;
};

}  // namespace sonvale
