// Draws our SVG icons at build time at the sizes the window asks for most,
// as bare pixels: the window's start copies them as they are, where even a
// small PNG must be found a reader for and be decoded, a dozen times.
#include <QDir>
#include <QImage>
#include <QSaveFile>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>

#include "help/IconPixels.h"
#include "help/SvgDrawing.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s IN.svg OUT_DIR NAME SIZE...\n", argv[0]);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        const int side = std::atoi(argv[i]);
        if (side <= 0) {
            std::fprintf(stderr, "%s: not a size: %s\n", argv[0], argv[i]);
            return 2;
        }
        const QByteArray pixels =
            sonvale::help::IconPixels(sonvale::help::DrawnSvg(renderer, side));
        const QString folder =
            QString::fromLocal8Bit(argv[2]) + QLatin1Char('/') + QString::number(side);
        const QString out = folder + QLatin1Char('/') + name + QStringLiteral(".pixels");
        QSaveFile file(out);
        if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) ||
            file.write(pixels) != pixels.size() || !file.commit()) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(out));
            return 1;
        }
    }
    return 0;
}
