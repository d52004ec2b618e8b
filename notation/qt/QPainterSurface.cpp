#include "notation/qt/QPainterSurface.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace sonvale {

namespace {

// Faces known to hold simplified Chinese, in order of preference.
const char* const kCjkFaces[] = {"Noto Sans CJK SC",  "Source Han Sans SC",  "WenQuanYi Micro Hei",
                                 "WenQuanYi Zen Hei", "Droid Sans Fallback", "AR PL UMing CN"};

// The requested face and the face it resolves to (an alias such as a
// metric-compatible stand-in is not followed once more families are given),
// then the installed CJK faces, so that Chinese never comes out as boxes.
QStringList FamiliesFor(const char* face) {
    QStringList families{QString::fromUtf8(face)};
    const QString resolved = QFontInfo(QFont(families.front())).family();
    if (!families.contains(resolved)) {
        families << resolved;
    }
    const QStringList installed = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    bool haveCjk = false;
    for (const char* cjk : kCjkFaces) {
        if (installed.contains(QString::fromUtf8(cjk))) {
            families << QString::fromUtf8(cjk);
            haveCjk = true;
        }
    }
    if (!haveCjk && !installed.isEmpty()) {
        families << installed.first();
    }
    return families;
}

// What a request resolves to: the families to ask for and the em size that
// gives the requested cell.
struct ResolvedFont {
    QStringList families;
    int pixelSize = 1;
};

// More distinct requests than the drawings make; a bound all the same.
constexpr std::size_t kMaxResolvedFonts = 256;

// A fresh font of a resolution: fonts made on one thread and used on another
// would share state that is not theirs to share.
QFont Made(const FontRequest& request, const ResolvedFont& resolved) {
    QFont font;
    font.setFamilies(resolved.families);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(request.weight, 1, 1000)));
    font.setPixelSize(resolved.pixelSize);
    return font;
}

ResolvedFont Resolve(const FontRequest& request) {
    ResolvedFont resolved{FamiliesFor(request.face)};
    // The request gives the cell height (ascent + descent), as GDI does for a
    // positive height; Qt sizes the em, so scale the em to the wanted cell.
    const int cell = std::max(request.height, 1);
    resolved.pixelSize = cell;
    const int measured = QFontMetrics(Made(request, resolved)).height();
    if (measured > 0 && measured != cell) {
        resolved.pixelSize =
            std::max(1, static_cast<int>(std::lround(cell * cell / static_cast<double>(measured))));
    }
    return resolved;
}

}  // namespace

QPainterSurface::QPainterSurface(QPainter& painter) : painter_(painter) {
    painter_.setPen(QPen(Qt::black, 0));
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

QFont QPainterSurface::MakeFont(const FontRequest& request) {
    // Resolving a request costs font matching, at every paint and twice on
    // the first; the answer does not change while the program runs. The lock
    // is held while resolving: a thread asking for a font another is
    // resolving waits for its answer instead of repeating the work.
    static std::mutex mutex;
    static std::map<std::tuple<std::string, int, int>, ResolvedFont> resolved;
    const std::lock_guard lock(mutex);
    auto key = std::make_tuple(std::string(request.face), request.height, request.weight);
    auto found = resolved.find(key);
    if (found == resolved.end()) {
        if (resolved.size() >= kMaxResolvedFonts) {
            resolved.clear();
        }
        found = resolved.emplace(std::move(key), Resolve(request)).first;
    }
    return Made(request, found->second);
}

bool QPainterSurface::SelectFont(const FontRequest& font) {
    replaced_.push_back(painter_.font());
    painter_.setFont(MakeFont(font));
    return true;
}

void QPainterSurface::RestoreFont() {
    if (replaced_.empty()) {
        return;
    }
    painter_.setFont(replaced_.back());
    replaced_.pop_back();
}

void QPainterSurface::DrawText(int x, int y, std::string_view text) {
    if (text.empty()) {
        return;
    }
    const int ascent = QFontMetrics(painter_.font()).ascent();
    const QPen pen = painter_.pen();
    if (textColor_ != 0) {
        painter_.setPen(QPen(QColor::fromRgb(static_cast<QRgb>(textColor_)), 0));
    }
    painter_.drawText(QPoint(x, y + ascent),
                      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    painter_.setPen(pen);
}

void QPainterSurface::DrawTextCentred(int cx, int y, std::string_view text) {
    const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    DrawText(cx - QFontMetrics(painter_.font()).horizontalAdvance(shown) / 2, y, text);
}

void QPainterSurface::SetTextColor(std::uint32_t rgb) {
    textColor_ = rgb & 0xFFFFFF;
}

void QPainterSurface::DrawLine(int x1, int y1, int x2, int y2) {
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0) {
        return;
    }
    // Stop one pixel short along the major axis: the end point is not covered.
    const double shorter = (steps - 1) / static_cast<double>(steps);
    const int lastX = x1 + static_cast<int>(std::lround(dx * shorter));
    const int lastY = y1 + static_cast<int>(std::lround(dy * shorter));
    if (lastX == x1 && lastY == y1) {
        painter_.drawPoint(x1, y1);
    } else {
        painter_.drawLine(x1, y1, lastX, lastY);
    }
}

void QPainterSurface::DrawArc(int x1, int x2, int y, int rise) {
    // A quadratic curve reaches half its control point's height.
    QPainterPath path(QPointF(x1, y));
    path.quadTo(QPointF((x1 + x2) / 2.0, y - 2.0 * rise), QPointF(x2, y));
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPath(path);
    painter_.restore();
}

void QPainterSurface::FillDot(int cx, int cy, int diameter) {
    if (diameter <= 0) {
        return;
    }
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(Qt::black);
    const double radius = diameter / 2.0;
    painter_.drawEllipse(QPointF(cx, cy), radius, radius);
    painter_.restore();
}

void QPainterSurface::DrawRectangle(int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1) {
        return;
    }
    const QBrush previous = painter_.brush();
    painter_.setBrush(Qt::white);
    // An aliased one-pixel outline covers width + 1 pixels: this spans [x1, x2).
    painter_.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
    painter_.setBrush(previous);
}

}  // namespace sonvale
