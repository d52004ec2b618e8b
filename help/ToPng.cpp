// Converts the guide's notation pictures to PNG at build time: the program
// writes BMP, ten times the size for the same pixels. A width makes it
// smaller with smoothing, because the help browser scales without and drops
// the one-pixel bar lines.
#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s IN.bmp OUT.png [WIDTH]\n", argv[0]);
        return 2;
    }
    QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const int width = argc == 4 ? std::atoi(argv[3]) : 0;
    if (width > 0 && width < image.width()) {
        image = image.scaledToWidth(width, Qt::SmoothTransformation);
    }
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
