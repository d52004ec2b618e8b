#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <string>

#include "engine/Composer.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "notation/MusicXml.h"
#include "notation/TextNotation.h"
#include "notation/qt/NotationPicture.h"
#include "notation/qt/ScorePrint.h"
#include "score/Text.h"
#include "tests/notation/QtEnvironment.h"
#include "tests/score/HostileTexts.h"

namespace sonvale {
namespace {

[[maybe_unused]] ::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::QtEnvironment);

// A quatrain set to a poem whose title, author and first character are `text`.
struct Sung {
    Song song;
    SongPoem poem;
};

Sung PoemWith(const std::string& text) {
    Sung sung;
    sung.poem.form = 1;
    const char* const lines[4] = {"床前明月光", "疑是地上霜", "举头望明月", "低头思故乡"};
    for (int s = 0; s < 2; ++s) {
        SongPoemSection& section = sung.poem.sections.emplace_back();
        for (int l = 0; l < 2; ++l) {
            const std::string line = lines[2 * s + l];
            PoemVerse& verse = section.lines.emplace_back();
            for (std::size_t i = 0; i < line.size(); i += 3) {
                verse.chars.push_back({.text = line.substr(i, 3)});
            }
        }
    }
    SeedSource seeds([] { return std::int64_t{1700000000}; });
    EXPECT_TRUE(GeneratePoemPiece(sung.song, sung.poem, seeds));
    sung.poem.title = text;
    sung.poem.author = text;
    sung.poem.sections[0].lines[0].chars[0].text = text;
    return sung;
}

// The whole text of a document, or why a real XML parser refused it.
std::string XmlText(const QByteArray& xml, QString& error) {
    QXmlStreamReader reader(xml);
    QString text;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isCharacters()) {
            text += reader.text();
        }
    }
    error = reader.hasError() ? reader.errorString() : QString();
    return text.toStdString();
}

// Whatever reaches a title, an author or a character sung, every text format
// holds only what it can: the SVG picture and MusicXML parse as XML and keep
// the sensible part of the text, and the terminal's notation has no control
// character and one title line.
TEST(HostileText, EveryTextWriterHoldsOnlyWhatItsFormatCan) {
    const std::size_t usualLines = [] {
        const Sung plain = PoemWith("静夜思");
        const std::string text = RenderTextNotation(plain.song, &plain.poem);
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }();
    for (const test::HostileText& hostile : test::HostileTexts()) {
        SCOPED_TRACE(hostile.name);
        const Sung sung = PoemWith(hostile.text);
        const std::string kept = CleanText(hostile.text);

        QString error;
        const QByteArray svg = NotationPicture(sung.song, sung.poem, PictureFormat::Svg, error);
        ASSERT_FALSE(svg.isEmpty()) << error.toStdString();
        const std::string svgText = XmlText(svg, error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_NE(svgText.find(kept), std::string::npos) << svgText;

        const std::string musicXml = WriteMusicXml(sung.song, sung.poem);
        XmlText(QByteArray::fromStdString(musicXml), error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();

        const std::string text = RenderTextNotation(sung.song, &sung.poem);
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            EXPECT_TRUE(byte >= 0x20 || c == '\n') << static_cast<int>(byte);
        }
        // No extra line: the title line is one, or none when nothing of it is left.
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')),
                  kept.empty() ? usualLines - 1 : usualLines);
        EXPECT_EQ(CheckName(text.substr(0, text.find('\n'))).kind, NameFault::Kind::None);
    }
}

// Printed to a PDF file, a file that cannot be written says why, as every
// export does, rather than Qt's silence.
TEST(HostileText, APdfFileThatCannotBeWrittenSaysWhy) {
    QTemporaryDir dir;
    const Sung sung = PoemWith("静夜思");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("no/such/folder/score.pdf")));
    QString error;
    EXPECT_FALSE(PrintScore(printer, sung.song, &sung.poem, {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("score.pdf"))) << error.toStdString();
    printer.setOutputFileName(dir.filePath(QStringLiteral("score.pdf")));
    ASSERT_TRUE(PrintScore(printer, sung.song, &sung.poem, {}, &error)) << error.toStdString();
    QFile pdf(dir.filePath(QStringLiteral("score.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

}  // namespace
}  // namespace sonvale
