/*
 * Checks what leaves the program through Qt: printed digits, PDF text, printer output and picture
 * files. PieceOf builds songs of any size whose notes DigitsOf lists in the order heard, and that
 * list is compared with the text pdftotext finds in a PDF. The expected page counts come from
 * LayOutScore, so PDF and printer must agree with the plain layout. Pictures are compared with a
 * view drawn directly, which has to be drawn once before its image or its height is asked for.
 * Tests that read PDF text are skipped when pdftotext is not installed.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "notation/EngravedView.h"
#include "notation/NotationView.h"
#include "notation/RecordingSurface.h"
#include "notation/ScoreLayout.h"
#include "notation/Spelling.h"
#include "notation/qt/NotationImage.h"
#include "notation/qt/NotationPicture.h"
#include "notation/qt/QPainterSurface.h"
#include "notation/qt/ScorePdf.h"
#include "notation/qt/ScorePrint.h"
#include "tests/notation/QtEnvironment.h"
#include "tests/notation/SongBuilder.h"

namespace sonvale {
namespace {

using test::Line;
using test::MakeSong;
using test::Note;
using test::Section;

// The address is kept only so that the registration runs while statics are set up, ahead of the
// first test. GoogleTest deletes the object itself.
[[maybe_unused]] ::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::QtEnvironment);

// Sections of `lines` lines of `notes` notes; degrees 1 2 3 5 6 in turn.
Song PieceOf(int sections, int lines, int notes) {
    // The tests rely on this table. With s, l and n all 0 a piece begins with 5, the digit whose
    // height is measured below, and 4, 7 and 8 do not occur, so a 7 or an 8 found in a PDF must
    // come from the header.
    constexpr int kDegrees[] = {5, 1, 2, 3, 6};
    std::vector<Section> all;
    for (int s = 0; s < sections; ++s) {
        Section section;
        for (int l = 0; l < lines; ++l) {
            Line line;
            for (int n = 0; n < notes; ++n) {
                // The last note is twice as long as the others: a line of 13 lasts 12 x 4 + 8 = 56
                // units, or 14 sixteenths.
                line.push_back(Note{kDegrees[(s + l + n) % 5], n + 1 == notes ? 8 : 4});
            }
            section.push_back(line);
        }
        all.push_back(section);
    }
    return MakeSong(all);
}

std::string DigitsOf(const Song& song) {
    std::string digits;
    for (int s = 0; s < song.sectionCount; ++s) {
        for (int l = 0; l < song.lineCount[s]; ++l) {
            // The last index is heard first, so the count runs down to 0.
            for (int n = song.noteCount[s][l] - 1; n >= 0; --n) {
                digits += std::to_string(song.pitch[s][l][n] & 0xF);
            }
        }
    }
    return digits;
}

TEST(ScoreQt, DigitsArePrintedBookSizeWhateverThePieceWidth) {
    struct Case {
        const char* name;
        PageSize size;
        Song song;
    };
    const Case cases[] = {
        {"A4, a short line", PageSize::A4, PieceOf(1, 1, 5)},
        {"A4, four long lines", PageSize::A4, PieceOf(2, 4, 13)},
        {"A5, four long lines", PageSize::A5, PieceOf(2, 4, 13)},
        {"Letter, two lines", PageSize::Letter, PieceOf(1, 2, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageSetup page = PageSetup::For(c.size);
        // Set before the layout is made, because the layout turns millimetres into dots with it.
        page.dotsPerInch = 254;  // ten dots to the millimetre
        const ScoreLayout layout = LayOutScore(MakeScore(c.song), page);
        QImage image(layout.pageWidth, layout.pageHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner scope ends the painter, and with it the painting, before the pixels are
            // read.
            QPainter painter(&image);
            QPainterSurface surface(painter);
            DrawScorePage(surface, MakeScore(c.song), layout, 0);
        }
        // The first digit, a 5, in its cell.
        const Engraving& e = layout.engraving;
        const int y = layout.RowTop(0, 0) + e.digitTop;
        // Note positions count from the left margin, so the margin has to be added to get a
        // position on the page.
        const int x0 = layout.left + e.rows.front().notes.front().x;
        int top = -1;
        int bottom = -1;
        // Above the underlines.
        for (int py = y; py < y + e.metrics.digitCell * 4 / 5; ++py) {
            for (int px = x0; px < x0 + e.metrics.digitWidth; ++px) {
                if (qGray(image.pixel(px, py)) < 128) {
                    top = top < 0 ? py : top;
                    bottom = py;
                }
            }
        }
        ASSERT_GE(top, 0) << "no digit ink";
        // Both end rows belong to the digit, hence the + 1. Ink from row 20 to row 64 is 45 dots,
        // or 4.5 mm.
        const double heightMm = (bottom - top + 1) / 10.0;
        EXPECT_GE(heightMm, 4.0);
        EXPECT_LE(heightMm, 5.0);
    }
}

// The engraving keeps texts apart by TextWidth; the faces that draw them
// must not be wider, or texts it places side by side would touch.
TEST(ScoreQt, TextWidthBoundsWhatTheFacesDraw) {
    // At so large a cell, rounding an advance to whole pixels hardly changes the comparison.
    constexpr int kCell = 400;
    struct Face {
        const char* face;
        int weight;
        std::vector<std::string> texts;
    };
    std::vector<std::string> symbols = {"♩=63", "♩=227", "○", "●", "◐"};
    // Goes through the chord names of all seven degrees in twelve keys and the key names with five
    // modes, so a name that is wider in one key only is still found.
    for (int key = 0; key < 12; ++key) {
        for (int degree = 1; degree <= 7; ++degree) {
            symbols.push_back(ChordName(degree, key));
        }
        for (const int final : {1, 2, 3, 5, 6}) {
            symbols.push_back(std::string(SongbookKeyName(key)) + " " +
                              std::string(ModeName(final)));
        }
    }
    // Digits are measured in bold and the other texts in normal weight, since the weight changes
    // the widths.
    const Face faces[] = {
        {kEngravingFace, 700, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "13", "16"}},
        {kEngravingFace,
         400,
         {"床", "霜", "鸟", "杜甫 词", "吟律坊 曲", "第 12 页 / 共 12 页", "七言律诗  超短节奏",
          "自动作曲第100首"}},
        {kSymbolFace, 400, symbols},
    };
    for (const Face& f : faces) {
        const QFontMetrics metrics(QPainterSurface::MakeFont(FontRequest{f.face, kCell, f.weight}));
        for (const std::string& text : f.texts) {
            // The estimate may be too wide but not too narrow: spare room does no harm, while a
            // text wider than its estimate could run into its neighbour.
            EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(text)),
                      TextWidth(text, kCell))
                << f.face << " " << text;
        }
    }
}

// Keeps two outcomes apart: nullopt means the tool is absent and lets the caller skip, while an
// empty string means it failed or took over 30 seconds. The empty string leaves the caller with no
// pages, so its page count check fails.
std::optional<QString> PdfText(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        return std::nullopt;
    }
    QProcess process;
    // The "-" makes pdftotext write to its standard output, so no second file is needed.
    process.start(tool, {pdf, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString WithoutSpaces(QString text) {
    // Gaps in extracted text depend on positions on the page, so comparisons are made without
    // them. Form feeds are not removed here; the callers have already split the pages at them.
    text.remove(QRegularExpression(QStringLiteral("[ \\t\\n\\r]")));
    return text;
}

TEST(ScoreQt, PdfTextHasTheHeaderAndTheDigitsInOrderOnNumberedPages) {
    struct Case {
        const char* name;
        PageSize size;
        Song song;
    };
    Case cases[] = {
        {"one page", PageSize::A4, PieceOf(2, 2, 13)},
        {"several pages", PageSize::A5, PieceOf(16, 4, 13)},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.song.pieceNumber = 3;
        // An offset of 6 gives the key name #F expected in the header below.
        c.song.keyOffset = 6;
        const QString path = dir.filePath(QStringLiteral("score.pdf"));
        QString error;
        const QByteArray pdf = ScorePdf(c.song, PageSetup::For(c.size), nullptr, error);
        ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
        // Closing writes out what is still buffered; the other process might otherwise read a file
        // cut short.
        file.close();
        const std::optional<QString> text = PdfText(path);
        if (!text) {
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        }
        QStringList pages = text->split(QChar('\f'));
        // pdftotext ends each page with a form feed, so the split leaves an empty entry at the
        // end. A page that came out blank at the end is dropped as well, but then the count no
        // longer matches the layout.
        while (!pages.isEmpty() && WithoutSpaces(pages.back()).isEmpty()) {
            pages.removeLast();
        }
        const auto count = static_cast<int>(pages.size());
        EXPECT_EQ(count, static_cast<int>(
                             LayOutScore(MakeScore(c.song), PageSetup::For(c.size)).pages.size()));
        if (std::string(c.name) == "several pages") {
            EXPECT_GE(count, 2);
        }

        QString digits;
        for (int p = 0; p < count; ++p) {
            QString page = WithoutSpaces(pages[p]);
            const QString footer = WithoutSpaces(QString::fromStdString(PageNumberText(p, count)));
            ASSERT_TRUE(page.endsWith(footer))
                << "page " << p + 1 << ": " << page.right(40).toStdString();
            // The footer goes first because its page numbers would otherwise be taken for notes.
            page.chop(footer.size());
            if (p == 0) {
                // The header: title, form and rhythm, key, credit, the real
                // speed (a unit of 33 ms, a sixteenth of 4 units) and the
                // lines' 14 sixteenths as 7/8, which no note's digit shows.
                ASSERT_TRUE(page.startsWith(QStringLiteral("自动作曲第3首七言绝句短节奏")))
                    << page.left(60).toStdString();
                // Taken out one by one, since three of these parts hold digits of their own. Each
                // is known to be present before indexOf is used, so the position is valid.
                for (const QString& part : {QStringLiteral("自动作曲第3首"), QStringLiteral("1=#F"),
                                            QStringLiteral("♩=114"), QStringLiteral("吟律坊曲")}) {
                    ASSERT_TRUE(page.contains(part)) << part.toStdString();
                    page.remove(page.indexOf(part), part.size());
                }
                // Exactly one 7 and one 8 may be left, the time signature. PieceOf writes neither,
                // so removing them cannot take away a note.
                ASSERT_EQ(page.count(QChar('7')), 1);
                ASSERT_EQ(page.count(QChar('8')), 1);
                page.remove(QChar('7'));
                page.remove(QChar('8'));
            }
            for (const QChar ch : page) {
                if (ch.isDigit()) {
                    digits += ch;
                }
            }
        }
        // Equal strings show that the notes come out of the PDF in the order heard, across rows
        // and pages.
        EXPECT_EQ(digits.toStdString(), DigitsOf(c.song));
    }
}

TEST(ScoreQt, PrintingGivesTheChosenPagesOfTheSameLayout) {
    const Song song = PieceOf(16, 4, 13);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A5));
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    printer.setPrintRange(QPrinter::PageRange);
    // Printer pages count from 1, so this asks for the second and third page.
    printer.setFromTo(2, 3);
    ASSERT_TRUE(PrintScore(printer, song));

    const std::optional<QString> text = PdfText(path);
    if (!text) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    const int count =
        static_cast<int>(LayOutScore(MakeScore(song), PageSetup::For(PageSize::A5)).pages.size());
    // The range asked for must exist, or the check for two pages would say nothing about choosing
    // them.
    ASSERT_GE(count, 3);
    QStringList pages = text->split(QChar('\f'));
    while (!pages.isEmpty() && WithoutSpaces(pages.back()).isEmpty()) {
        pages.removeLast();
    }
    ASSERT_EQ(pages.size(), 2);
    for (int p = 0; p < 2; ++p) {
        // PageNumberText counts pages from 0, so p + 1 names pages 2 and 3. The total is that of
        // the whole piece, so printing a part keeps the numbering of the full score.
        const QString footer = WithoutSpaces(QString::fromStdString(PageNumberText(p + 1, count)));
        EXPECT_TRUE(WithoutSpaces(pages[p]).endsWith(footer)) << pages[p].right(40).toStdString();
    }
}

TEST(ScoreQt, PictureFormatComesFromTheFilterOrTheName) {
    struct Case {
        const char* chosen;
        std::optional<PictureFormat> filter;
        PictureFormat format;
        const char* path;
    };
    // Without a filter the ending decides, in any letter case, and an unknown or absent one means
    // BMP. A filter overrides the name: a fitting ending is kept as typed, another gets the
    // filter's ending added, so a.png with the SVG filter becomes a.png.svg.
    const Case cases[] = {
        {"a", std::nullopt, PictureFormat::Bmp, "a.bmp"},
        {"a.bmp", std::nullopt, PictureFormat::Bmp, "a.bmp"},
        {"a.BMP", std::nullopt, PictureFormat::Bmp, "a.BMP"},
        {"a.txt", std::nullopt, PictureFormat::Bmp, "a.txt.bmp"},
        {"a.png", std::nullopt, PictureFormat::Png, "a.png"},
        {"a.PNG", std::nullopt, PictureFormat::Png, "a.PNG"},
        {"a.svg", std::nullopt, PictureFormat::Svg, "a.svg"},
        {"a", PictureFormat::Png, PictureFormat::Png, "a.png"},
        {"a.Svg", PictureFormat::Svg, PictureFormat::Svg, "a.Svg"},
        {"a.png", PictureFormat::Svg, PictureFormat::Svg, "a.png.svg"},
        {"a.png", PictureFormat::Bmp, PictureFormat::Bmp, "a.png.bmp"},
    };
    for (const Case& c : cases) {
        const PictureTarget target = PictureTargetFor(QString::fromUtf8(c.chosen), c.filter);
        EXPECT_EQ(target.format, c.format) << c.chosen;
        EXPECT_EQ(target.path.toStdString(), c.path) << c.chosen;
    }
}

TEST(ScoreQt, PngAndSvgAreTheBmpDrawingAtItsSize) {
    // Row 0: a short note, then two; row 1: three notes. The image is 230 x 390.
    Song song = MakeSong({{{{1, 2}, {2, 4}, {3, 4}}}, {{{1, 4}, {2, 4}, {3, 4}}}});
    song.pieceNumber = 3;
    NotationView view;
    RecordingSurface screen;
    // This view serves as the reference; the pictures below are made from the song alone and must
    // come out the same.
    view.OnDraw(screen, &song);
    QString error;

    const QByteArray png = NotationPicture(song, SongPoem{}, PictureFormat::Png, error);
    ASSERT_FALSE(png.isEmpty()) << error.toStdString();
    const QImage written = QImage::fromData(png, "PNG");
    ASSERT_EQ(written.size(), QSize(230, 390));
    // Formats are part of QImage equality, so the PNG is brought to RGB32 before the comparison.
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), RenderNotationImage(view, &song));

    const QByteArray svg = NotationPicture(song, SongPoem{}, PictureFormat::Svg, error);
    ASSERT_FALSE(svg.isEmpty()) << error.toStdString();
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    // The view box has the same numbers as the pixel size, so one SVG unit stands for one pixel of
    // the bitmap.
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 230, 390));
    // Finding the title in the raw bytes shows that text is stored as text and not as outlines.
    EXPECT_TRUE(QString::fromUtf8(svg).contains(QStringLiteral("【吟律坊】自动作曲第3首")));
}

// The engraved picture is the screen's score at a fixed width on white, in
// every format, and bounded as the old one is.
TEST(ScoreQt, EngravedPictureIsTheScreenScoreOnWhite) {
    const Song sung = test::MakeSungSong({{{{1, 8}, {2, 4}, {3, 4}}, {{5, 8}, {6, 8}}}}, 2, 0);
    const Song classic = PieceOf(2, 2, 5);
    EngravedView view;
    RecordingSurface screen;
    view.Draw(screen, &sung, EngravedView::kPictureWidth);
    // The height is read after Draw because it depends on how the song breaks into rows at this
    // width.
    const QSize size(EngravedView::kPictureWidth, view.Height());
    QString error;
    // No option is passed, yet the size must be that of the engraved view: a sung song is engraved
    // by default. The classic song further down gets the old drawing unless engraved is set.
    const QByteArray png = NotationPicture(sung, SongPoem{}, PictureFormat::Png, error);
    const QImage image = QImage::fromData(png, "PNG");
    ASSERT_EQ(image.size(), size) << error.toStdString();
    // No frame: white to the corners.
    for (const QPoint corner : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1)}) {
        EXPECT_EQ(image.pixel(corner), qRgb(255, 255, 255));
    }
    QSvgRenderer svg(NotationPicture(sung, SongPoem{}, PictureFormat::Svg, error));
    EXPECT_EQ(svg.viewBox(), QRect(QPoint(0, 0), size));
    const QImage old =
        QImage::fromData(NotationPicture(classic, SongPoem{}, PictureFormat::Png, error));
    const QImage engraved = QImage::fromData(
        NotationPicture(classic, SongPoem{}, PictureFormat::Png, error, {.engraved = true}));
    EXPECT_EQ(engraved.width(), EngravedView::kPictureWidth);
    EXPECT_NE(old.size(), engraved.size());

    // Rows past the largest side are refused with the reason: the most
    // notes a song holds, each as long as it may be.
    Song most = PieceOf(kMaxSections, kMaxLines, kMaxNotes);
    // Fills the arrays whole, whatever the note counts. Two durations of 1 << 30 already add up to
    // more than a signed 32-bit integer holds, so the height must be worked out without
    // overflowing for the refusal to come.
    for (auto& section : most.duration) {
        for (auto& line : section) {
            std::fill(std::begin(line), std::end(line), 1 << 30);
        }
    }
    EXPECT_TRUE(
        NotationPicture(most, SongPoem{}, PictureFormat::Bmp, error, {.engraved = true}).isEmpty());
    // The message has to name the limit, so that the user learns why no picture was made.
    EXPECT_TRUE(error.contains(QStringLiteral("32767"))) << error.toStdString();
}

}  // namespace
}  // namespace sonvale
