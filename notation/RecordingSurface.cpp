/*
 * Stores each drawing call as a record, in call order, and turns the records into lines of text on
 * request. Colour is state, not a record: each text takes the colour current when it is drawn, and
 * the text form works out the changes from those. A colour set and reset with no text between
 * therefore leaves no trace.
 */
#include "notation/RecordingSurface.h"

#include <cstdio>

namespace sonvale {

namespace {
// Puts a space before each value, so the result joins straight onto the operation's name. The
// count must not exceed 4, the size of the array.
std::string Coordinates(const DrawOp& op, int count) {
    const int values[] = {op.x1, op.y1, op.x2, op.y2};
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += ' ';
        out += std::to_string(values[i]);
    }
    return out;
}
}  // namespace

// Reports success each time, so a caller that restores only after a successful selection records
// its RestoreFont too.
bool RecordingSurface::SelectFont(const FontRequest& font) {
    ops_.push_back({DrawOp::Kind::SelectFont, font.height, font.weight, 0, 0, font.face});
    return true;
}

void RecordingSurface::RestoreFont() {
    ops_.push_back({DrawOp::Kind::RestoreFont, 0, 0, 0, 0, {}});
}

void RecordingSurface::DrawText(int x, int y, std::string_view text) {
    // The text is copied because the view may point at something short-lived, such as the single
    // local character a note's digit is drawn from.
    ops_.push_back({DrawOp::Kind::Text, x, y, 0, 0, std::string(text), textColor_});
}

void RecordingSurface::DrawTextCentred(int cx, int y, std::string_view text) {
    ops_.push_back({DrawOp::Kind::CentredText, cx, y, 0, 0, std::string(text), textColor_});
}

void RecordingSurface::DrawArc(int x1, int x2, int y, int rise) {
    ops_.push_back({DrawOp::Kind::Arc, x1, y, x2, rise, {}});
}

void RecordingSurface::FillDot(int cx, int cy, int diameter) {
    ops_.push_back({DrawOp::Kind::Dot, cx, cy, diameter, 0, {}});
}

void RecordingSurface::DrawLine(int x1, int y1, int x2, int y2) {
    ops_.push_back({DrawOp::Kind::Line, x1, y1, x2, y2, {}});
}

void RecordingSurface::DrawRectangle(int x1, int y1, int x2, int y2) {
    ops_.push_back({DrawOp::Kind::Rectangle, x1, y1, x2, y2, {}});
}

void RecordingSurface::SetTextColor(std::uint32_t rgb) {
    // Dropping the top byte keeps the colour to six hex digits, which with the terminator fit the
    // buffer in Lines.
    textColor_ = rgb & 0xFFFFFF;
}

std::vector<std::string> RecordingSurface::Lines() const {
    std::vector<std::string> lines;
    // Starts from black on each call, so the result depends on the records alone.
    std::uint32_t color = 0;
    for (const DrawOp& op : ops_) {
        switch (op.kind) {
            case DrawOp::Kind::Text:
            case DrawOp::Kind::CentredText:
                // Texts in black, 1060d0 and black again give two colour lines, one before the
                // second and one before the third.
                if (op.color != color) {
                    color = op.color;
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "%06x", static_cast<unsigned>(color));
                    lines.push_back(std::string("color ") + hex);
                }
                lines.push_back((op.kind == DrawOp::Kind::Text ? "text" : "ctext") +
                                Coordinates(op, 2) + ' ' + op.text);
                break;
            case DrawOp::Kind::Arc:
                // Both ends come first here, unlike in the record: an arc from 10 to 50 at height
                // 90 with rise 8 is kept as 10, 90, 50, 8 and written "arc 10 50 90 8".
                lines.push_back("arc " + std::to_string(op.x1) + ' ' + std::to_string(op.x2) + ' ' +
                                std::to_string(op.y1) + ' ' + std::to_string(op.y2));
                break;
            case DrawOp::Kind::Dot:
                lines.push_back("dot" + Coordinates(op, 3));
                break;
            case DrawOp::Kind::Line:
                lines.push_back("line" + Coordinates(op, 4));
                break;
            case DrawOp::Kind::Rectangle:
                lines.push_back("rect" + Coordinates(op, 4));
                break;
            case DrawOp::Kind::SelectFont:
            case DrawOp::Kind::RestoreFont:
                break;
        }
    }
    return lines;
}

}  // namespace sonvale
