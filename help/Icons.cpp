#include "help/Icons.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QResource>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <algorithm>
#include <array>

#include "help/IconPixels.h"
#include "help/SvgDrawing.h"

namespace sonvale::help {

namespace {

// The sizes the build draws every icon at, under ":/icons/SIZE/NAME.pixels".
constexpr std::array kPreparedSizes{SONVALE_ICON_SIZES};

QString SvgPath(const QString& name) {
    return QStringLiteral(":/icons/scalable/%1.svg").arg(name);
}

// Our drawing: the build's picture at the sizes it prepared (its pixels are
// copied in a fraction of the time the SVG takes to parse and draw, which the
// window's start would pay a dozen times), else the SVG drawn at the size
// asked for, as the SVG icon engine would.
class OwnIconEngine final : public QIconEngine {
  public:
    explicit OwnIconEngine(QString name) : name_(std::move(name)) {}

    QIconEngine* clone() const override { return new OwnIconEngine(name_); }

    QString key() const override { return QStringLiteral("sonvale-own"); }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int side : kPreparedSizes) {
            sizes.append(QSize(side, side));
        }
        return sizes;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const int side = actualSize(size, mode, state).width();
        if (side <= 0) {
            return {};
        }
        const QString cacheKey = QStringLiteral("sonvale-icon/%1/%2/%3")
                                     .arg(name_)
                                     .arg(side)
                                     .arg(static_cast<int>(mode));
        QPixmap pixmap;
        if (QPixmapCache::find(cacheKey, &pixmap)) {
            return pixmap;
        }
        pixmap = Drawn(side);
        if (mode != QIcon::Normal && !pixmap.isNull() && qobject_cast<QApplication*>(qApp)) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            const QPixmap generated =
                QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
            if (!generated.isNull()) {
                pixmap = generated;
            }
        }
        if (!pixmap.isNull()) {
            QPixmapCache::insert(cacheKey, pixmap);
        }
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio =
            painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1;
        const QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        painter->drawPixmap(rect, drawn);
    }

  private:
    QPixmap Drawn(int side) const {
        if (std::find(kPreparedSizes.begin(), kPreparedSizes.end(), side) != kPreparedSizes.end()) {
            const QResource prepared(QStringLiteral(":/icons/%1/%2.pixels").arg(side).arg(name_));
            const QImage image = IconFromPixels(prepared.uncompressedData(), side);
            if (!image.isNull()) {
                return QPixmap::fromImage(image);
            }
        }
        QSvgRenderer renderer(SvgPath(name_));
        if (!renderer.isValid()) {
            return {};
        }
        return QPixmap::fromImage(DrawnSvg(renderer, side));
    }

    QString name_;
};

}  // namespace

QIcon OwnIcon(const QString& name) {
    return QFile::exists(SvgPath(name)) ? QIcon(new OwnIconEngine(name)) : QIcon();
}

QIcon ThemeIcon(const QString& name) {
    // hicolor, the theme of a session without a desktop's own, holds programs'
    // icons, not actions'; reading its index alone takes milliseconds.
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QLatin1String("hicolor")) {
        return OwnIcon(name);
    }
    return QIcon::fromTheme(name, OwnIcon(name));
}

QIcon ApplicationIcon() {
    // The theme's "sonvale", once installed, is this same drawing.
    return OwnIcon(QStringLiteral("sonvale"));
}

}  // namespace sonvale::help
