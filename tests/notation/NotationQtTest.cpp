/*
 * Draws small songs with Qt's real painter and fonts and checks the outcome down to single pixels.
 * Songs built by MakeSong go through NotationPicture or a NotationView and come back as an encoded
 * BMP or a QImage, which the colour helpers probe at fixed coordinates. Where a view is used
 * directly, OnDraw runs on a RecordingSurface first and the image is taken from that same view
 * afterwards. The font tests ask QPainterSurface for fonts and look at their metrics, family and
 * glyphs.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "notation/NotationLayout.h"
#include "notation/NotationText.h"
#include "notation/NotationView.h"
#include "notation/RecordingSurface.h"
#include "notation/qt/NotationImage.h"
#include "notation/qt/NotationPicture.h"
#include "notation/qt/QPainterSurface.h"
#include "score/Score.h"
#include "tests/notation/QtEnvironment.h"
#include "tests/notation/SongBuilder.h"

namespace sonvale {
namespace {

using test::MakeSong;

// GoogleTest takes ownership of the environment and runs its SetUp before the first test, so fonts
// have their QGuiApplication by then. The variable only makes the call happen during static
// initialisation.
[[maybe_unused]] ::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::QtEnvironment);

// The mask drops the alpha byte, so only the colour decides.
bool IsBlack(const QImage& image, int x, int y) {
    return (image.pixel(x, y) & 0xFFFFFFu) == 0;
}
bool IsWhite(const QImage& image, int x, int y) {
    return (image.pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu;
}
// Antialiased glyph edges are grey, so whatever is darker than mid-grey counts as ink, not just
// pure black.
bool IsInked(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

// Row 0: a short note, then two; row 1: three notes. The image is 230 x 390.
Song TwoRowSong() {
    return MakeSong({{{{1, 2}, {2, 4}, {3, 4}}}, {{{1, 4}, {2, 4}, {3, 4}}}});
}

TEST(NotationQt, WrittenBmpHasTheFrameBarLinesAndShortNoteLine) {
    const Song song = TwoRowSong();
    QString error;
    const QByteArray bmp = NotationPicture(song, SongPoem{}, PictureFormat::Bmp, error);
    ASSERT_FALSE(bmp.isEmpty()) << error.toStdString();
    const QImage image = QImage::fromData(bmp, "BMP");
    ASSERT_EQ(image.width(), 230);
    ASSERT_EQ(image.height(), 390);

    for (int x = 0; x < 230; ++x) {
        ASSERT_TRUE(IsBlack(image, x, 0) && IsBlack(image, x, 389)) << "frame at x " << x;
    }
    for (int y = 0; y < 390; ++y) {
        ASSERT_TRUE(IsBlack(image, 0, y) && IsBlack(image, 229, y)) << "frame at y " << y;
    }
    // White one pixel inside two opposite corners shows that the frame is a single pixel thick
    // there.
    EXPECT_TRUE(IsWhite(image, 1, 1));
    EXPECT_TRUE(IsWhite(image, 228, 388));

    struct Bar {
        int x, top;
    };
    // An opening and a closing bar line per row, row 1 lying 120 lower. Row 0 closes 18 pixels
    // sooner, at 158 and not 176, because its short note is drawn narrower.
    for (const Bar bar : {Bar{50, 140}, Bar{158, 140}, Bar{50, 260}, Bar{176, 260}}) {
        for (int y = bar.top; y < bar.top + 50; ++y) {
            ASSERT_TRUE(IsBlack(image, bar.x, y)) << "bar " << bar.x << " at y " << y;
        }
        // The white neighbours fix the bar at 50 pixels tall, y 140 to 189 for row 0, and one
        // pixel wide at its middle.
        EXPECT_TRUE(IsWhite(image, bar.x, bar.top - 1)) << "above bar " << bar.x;
        EXPECT_TRUE(IsWhite(image, bar.x, bar.top + 50)) << "below bar " << bar.x;
        EXPECT_TRUE(IsWhite(image, bar.x - 1, bar.top + 25)) << "left of bar " << bar.x;
        EXPECT_TRUE(IsWhite(image, bar.x + 1, bar.top + 25)) << "right of bar " << bar.x;
    }

    // Eight pixels, x 68 to 75, on the base line at y 200; the probes after the loop fix both ends
    // and the one-pixel thickness.
    for (int x = 68; x < 76; ++x) {
        EXPECT_TRUE(IsBlack(image, x, 200)) << "short-note line at x " << x;
    }
    EXPECT_TRUE(IsWhite(image, 67, 200));
    EXPECT_TRUE(IsWhite(image, 76, 200));
    EXPECT_TRUE(IsWhite(image, 72, 199));
    EXPECT_TRUE(IsWhite(image, 72, 201));

    // Digits hang from the top of their cell: all ink of row 0 between the bar
    // lines lies within the 36-pixel cell starting 50 above the base line.
    int ink = 0;
    // Stopping before y 200 keeps the short-note line out of the count, and x 60 to 149 stays
    // clear of the bars at 50 and 158.
    for (int y = 100; y < 200; ++y) {
        for (int x = 60; x < 150; ++x) {
            if (IsInked(image, x, y)) {
                ++ink;
                ASSERT_TRUE(y >= 150 && y < 186) << "ink at " << x << "," << y;
            }
        }
    }
    // A row with no digits at all would pass the loop, so some ink is required as well.
    EXPECT_GT(ink, 50);
}

TEST(NotationQt, ImageWithoutNotesIsAFramedBlankPage) {
    const Song song = MakeSong({});
    NotationView view;
    RecordingSurface screen;
    view.OnDraw(screen, &song);
    const QImage image = RenderNotationImage(view, &song);
    ASSERT_EQ(image.size(), QSize(36, 120));
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 36; ++x) {
            const bool edge = x == 0 || y == 0 || x == 35 || y == 119;
            ASSERT_TRUE(edge ? IsBlack(image, x, y) : IsWhite(image, x, y)) << x << "," << y;
        }
    }
}

TEST(NotationQt, ImagePathRuleAndTheBmpOfAViewDrawnAsOnScreen) {
    // A name already ending in .bmp, in any letter case, is kept and others get .bmp added:
    // out.bmpx becomes out.bmpx.bmp, and bmp, having no dot, becomes bmp.bmp. The path /dev/null
    // stays as it is.
    const std::pair<const char*, const char*> paths[] = {
        {"out", "out.bmp"},     {"out.bmp", "out.bmp"},       {"out.BMP", "out.BMP"},
        {"pic.Bmp", "pic.Bmp"}, {"out.bmpx", "out.bmpx.bmp"}, {"bmp", "bmp.bmp"},
        {".bmp", ".bmp"},       {"/dev/null", "/dev/null"},
    };
    for (const auto& [chosen, written] : paths) {
        EXPECT_EQ(NotationImagePath(chosen), written) << chosen;
    }

    // The BMP is the image drawing of a view drawn first as on screen.
    const Song song = MakeSong({{{{1, 4}}}});
    NotationView view;
    RecordingSurface screen;
    view.OnDraw(screen, &song);
    QString error;
    const QByteArray bmp = EncodeNotationPicture(view, &song, PictureFormat::Bmp, error);
    ASSERT_FALSE(bmp.isEmpty()) << error.toStdString();
    // QImage equality also compares the pixel format, and the BMP reader may pick another one, so
    // the decoded image is converted first.
    EXPECT_EQ(QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32),
              RenderNotationImage(view, &song));
    EXPECT_EQ(NotationPicture(song, SongPoem{}, PictureFormat::Bmp, error), bmp);
}

TEST(NotationQt, NotationFontIsCalibriWithA36PixelCell) {
    const QFont font = QPainterSurface::MakeFont(layout::kNotationFont);
    EXPECT_EQ(QFontMetrics(font).height(), 36);
    // Latin text keeps the face "Calibri" stands for, not the CJK fallback.
    EXPECT_EQ(QFontInfo(font).family(), QFontInfo(QFont("Calibri")).family());
    EXPECT_GT(font.weight(), QFont::Bold);
}

// Fonts are resolved once for the whole program: one resolved on another
// thread (as the window's start does) is the one every later paint gets.
TEST(NotationQt, AFontResolvedOnAnotherThreadIsTheSame) {
    const FontRequest request{"Calibri", 27, 400};
    QFont elsewhere;
    // Joining before the second request makes the other thread's font the earlier one, and makes
    // it safe to read the captured variable here.
    std::thread([&] { elsewhere = QPainterSurface::MakeFont(request); }).join();
    const QFont here = QPainterSurface::MakeFont(request);
    EXPECT_EQ(here, elsewhere);
    EXPECT_EQ(QFontMetrics(here).height(), 27);
}

// Ink of `text` drawn alone through the surface.
QImage RenderText(const std::string& text) {
    QImage image(400, 60, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it must be filled before any ink is counted.
    image.fill(Qt::white);
    QPainter painter(&image);
    QPainterSurface surface(painter);
    surface.SelectFont(layout::kNotationFont);
    surface.DrawText(4, 4, text);
    surface.RestoreFont();
    return image;
}

int InkOf(const QImage& image) {
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ink += IsInked(image, x, y) ? 1 : 0;
        }
    }
    return ink;
}

TEST(NotationQt, ChineseHeaderFindsRealGlyphs) {
    Song song = MakeSong({});
    song.keyOffset = 6;
    const QString header = QString::fromStdString(ScreenHeader(MakeScore(song).header));

    // Glyph 0 is the missing-glyph box of a face.
    QTextLayout layout(header, QPainterSurface::MakeFont(layout::kNotationFont));
    // Glyph runs exist only after a line has been laid out. Each run belongs to one face, so
    // characters taken from a fallback face are checked too.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 index : run.glyphIndexes()) {
            EXPECT_NE(index, 0u) << "in face " << run.rawFont().familyName().toStdString();
            ++glyphs;
        }
    }
    // The loop proves nothing when no runs come back, hence a minimum number of glyphs.
    EXPECT_GT(glyphs, 10);

    // Boxes would all look alike; real glyphs differ and carry ink.
    std::vector<QImage> images;
    for (const char* character : {"七", "言", "绝", "句", "拍"}) {
        images.push_back(RenderText(character));
        EXPECT_GT(InkOf(images.back()), 40) << character;
    }
    // Starting at i + 1 compares each pair once, ten pairs for the five characters.
    for (std::size_t i = 0; i < images.size(); ++i) {
        for (std::size_t j = i + 1; j < images.size(); ++j) {
            EXPECT_NE(images[i], images[j]) << i << " and " << j << " render alike";
        }
    }
}

}  // namespace
}  // namespace sonvale
