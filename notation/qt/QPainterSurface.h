#pragma once

#include <QFont>
#include <vector>

#include "notation/DrawingSurface.h"

class QPainter;

namespace sonvale {

// Draws on a QPainter in the manner of a fresh GDI device context: black
// one-pixel aliased lines, end points excluded, black text placed by the top
// of its character cell. Chinese text falls back to a CJK face.
class QPainterSurface final : public DrawingSurface {
  public:
    explicit QPainterSurface(QPainter& painter);

    bool SelectFont(const FontRequest& font) override;
    void RestoreFont() override;
    void DrawText(int x, int y, std::string_view text) override;
    void DrawTextCentred(int cx, int y, std::string_view text) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void DrawArc(int x1, int x2, int y, int rise) override;
    void FillDot(int cx, int cy, int diameter) override;
    void DrawRectangle(int x1, int y1, int x2, int y2) override;
    void SetTextColor(std::uint32_t rgb) override;

    // The font a request resolves to, with its CJK fallbacks.
    static QFont MakeFont(const FontRequest& request);

  private:
    QPainter& painter_;
    std::vector<QFont> replaced_;
    std::uint32_t textColor_ = 0;
};

}  // namespace sonvale
