#include "app/FontWarmup.h"

#include <QApplication>
#include <QFontMetrics>

#include "notation/NotationLayout.h"
#include "notation/qt/QPainterSurface.h"

namespace sonvale {

void WarmUpFonts() {
    // Asking whether a font holds a Chinese character matches its fallbacks
    // without loading a glyph: glyphs are each thread's own.
    const char32_t chinese = U'中';
    static_cast<void>(QFontMetrics(QApplication::font()).inFontUcs4(chinese));
    static_cast<void>(
        QFontMetrics(QPainterSurface::MakeFont(layout::kNotationFont)).inFontUcs4(chinese));
}

}  // namespace sonvale
