/*
 * Runs the help window, the guide's pages and the program's own icons through Qt Test, which calls
 * each private slot of the class as one test. The guide tests read the pages with ReadGuide() and
 * check their links against the files under kRoot. The window tests build a fresh HelpWindow,
 * steer it through Open(), Search() and its widgets' signals, and then look at what the browser
 * shows. The icon tests draw into images and compare pixels, with kOwnIcons as the shared list of
 * names.
 */
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QResource>
#include <QSvgRenderer>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

#include "help/GuideContents.h"
#include "help/HelpWindow.h"
#include "help/Icons.h"
#include "help/SvgDrawing.h"

using namespace sonvale::help;

namespace {

const QString kRoot = QString::fromLatin1(kGuideRoot);

// The pointer refers to an entry of the caller's list, so it holds only while that list lives
// unchanged. A file that is not listed gives nullptr, and of two entries for one file the first
// wins.
const GuidePage* FindPage(const QList<GuidePage>& pages, const QString& file) {
    for (const GuidePage& page : pages) {
        if (page.file == file) {
            return &page;
        }
    }
    return nullptr;
}

// The search goes through nested rows as well as top-level ones and compares the whole title.
// Where two rows share a title the first one found is returned. The item still belongs to the
// tree, so it must not be deleted by the caller.
QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& title) {
    const QList<QTreeWidgetItem*> found =
        tree->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

// One pixel that is not fully transparent is enough, whatever its colour. A null image has no
// rows, so it gives false like a blank one.
bool HasInk(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                return true;
            }
        }
    }
    return false;
}

// Three of the icon tests walk this list. A name added here needs its SVG under :/icons/scalable
// and prepared pictures at 16 and 48, or preparedIconsAreTheSvgDrawn() fails.
const char* const kOwnIcons[] = {"document-new",   "document-open", "document-save",
                                 "edit-cut",       "edit-copy",     "edit-paste",
                                 "document-print", "help-about",    "sonvale"};

}  // namespace

class HelpTest : public QObject {
    Q_OBJECT

  private slots:
    // Every page reached from the index, every link to a page, anchor or
    // picture of the guide lands somewhere, and nothing shipped is unreachable.
    void guideLinksResolve() {
        QString error;
        const QList<GuidePage> pages = ReadGuide(kRoot, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // With an empty list the loop over links would pass without checking a single one, so a
        // floor on the number of pages comes first.
        QVERIFY(pages.size() >= 10);
        for (const GuidePage& page : pages) {
            for (const QString& link : page.links) {
                const QString where = page.file + QStringLiteral(": ") + link;
                if (link.startsWith(QLatin1String("http://")) ||
                    link.startsWith(QLatin1String("https://"))) {
                    continue;
                }
                // Web links were skipped just above, so a colon left over here means another
                // scheme, such as mailto: or file:, which is not allowed in the guide.
                QVERIFY2(!link.contains(QLatin1Char(':')), qPrintable(where + " has a scheme"));
                const QString file = link.section(QLatin1Char('#'), 0, 0);
                // This takes everything after the first '#': "forms.html#qilv" splits into
                // "forms.html" and "qilv". A link such as "#dots" leaves the file empty and
                // therefore points into the page that holds it.
                const QString anchor = link.section(QLatin1Char('#'), 1);
                const QString target = file.isEmpty() ? page.file : file;
                QVERIFY2(QFile::exists(kRoot + QLatin1Char('/') + target),
                         qPrintable(where + " names a missing file"));
                // For a picture it is enough that the file exists. A page must also be in the list
                // that ReadGuide() returned, because its anchors are known only from there.
                if (target.endsWith(QLatin1String(".html"))) {
                    const GuidePage* linked = FindPage(pages, target);
                    QVERIFY2(linked != nullptr, qPrintable(where + " is not in the contents"));
                    QVERIFY2(anchor.isEmpty() || linked->anchors.contains(anchor),
                             qPrintable(where + " names a missing anchor"));
                }
            }
        }
        // This is the opposite direction: starting from the files on hand, it finds pages that no
        // link led to. Only the folder itself is listed, not its subfolders.
        const QStringList shipped = QDir(kRoot).entryList({QStringLiteral("*.html")}, QDir::Files);
        for (const QString& file : shipped) {
            QVERIFY2(FindPage(pages, file) != nullptr,
                     qPrintable(file + " is not linked from the index"));
        }
    }

    // The pictures are made at build time; a broken step would ship an empty file.
    void guidePicturesAreNotation() {
        for (const char* name :
             {"notation-qilv.png", "notation-chaoduan.png", "notation-xiaoling.png"}) {
            const QImage image(kRoot + QLatin1Char('/') + QLatin1String(name));
            // An image is null both when the file is missing and when its content cannot be
            // decoded, so this one check covers both.
            QVERIFY2(!image.isNull(), name);
            QVERIFY2(image.width() > 300 && image.height() > 200, name);
        }
    }

    void windowOpensAtIndexAndFollowsContents() {
        HelpWindow window;
        window.Open();
        QVERIFY(window.isVisible());
        QCOMPARE(window.browser()->source().fileName(), QStringLiteral("index.html"));
        QVERIFY(window.browser()->toPlainText().contains(QStringLiteral("吟律坊使用指南")));
        QCOMPARE(window.contents()->topLevelItemCount(), window.pages().size());

        QTreeWidgetItem* dots = FindItem(window.contents(), QStringLiteral("八度点"));
        QVERIFY(dots != nullptr);
        // Emitting the signal stands in for a mouse click, so the test does not depend on the row
        // being expanded or scrolled into view.
        emit window.contents()->itemClicked(dots, 0);
        QCOMPARE(window.browser()->source().fileName(), QStringLiteral("notation.html"));
        QCOMPARE(window.browser()->source().fragment(), QStringLiteral("dots"));
        QVERIFY(window.browser()->toPlainText().contains(QStringLiteral("读懂简谱")));

        window.Open(QStringLiteral("forms.html#qilv"));
        QVERIFY(window.browser()->toPlainText().contains(QStringLiteral("刘禹锡")));
        // The contents must follow a page opened from code too, down to the row of the anchor and
        // not just that of the page.
        QCOMPARE(window.contents()->currentItem()->text(0), QStringLiteral("七言律诗"));

        // By now the history holds the index, notation.html and forms.html, so one step back gives
        // notation.html and one step forward returns to forms.html.
        window.browser()->backward();
        QCOMPARE(window.browser()->source().fileName(), QStringLiteral("notation.html"));
        window.browser()->forward();
        QCOMPARE(window.browser()->source().fileName(), QStringLiteral("forms.html"));

        // Closing only hides: the next Open shows the same history.
        window.close();
        window.Open();
        QVERIFY(window.isVisible());
        QCOMPARE(window.browser()->source().fileName(), QStringLiteral("forms.html"));
    }

    // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once
    // for each row. The column names and types must match the QFETCH lines there.
    void searchFindsSectionsAcrossPages_data() {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("anchor");
        QTest::newRow("tofu") << QStringLiteral("豆腐") << QStringLiteral("problems.html")
                              << QStringLiteral("tofu");
        QTest::newRow("setting key") << QStringLiteral("settings/midiport")
                                     << QStringLiteral("settings.html") << QStringLiteral("keys");
        QTest::newRow("poem") << QStringLiteral("登鹳雀楼") << QStringLiteral("forms.html")
                              << QStringLiteral("wujue");
    }
    void searchFindsSectionsAcrossPages() {
        QFETCH(QString, term);
        QFETCH(QString, page);
        QFETCH(QString, anchor);
        HelpWindow window;
        window.Open();
        QVERIFY(window.Search(term) >= 1);
        // isVisibleTo() asks whether the list itself has been hidden within the window, so the
        // answer does not hinge on the state of the window.
        QVERIFY(window.results()->isVisibleTo(&window));
        QVERIFY(!window.contents()->isVisibleTo(&window));
        window.OpenResult(0);
        QCOMPARE(window.browser()->source().fileName(), page);
        QCOMPARE(window.browser()->source().fragment(), anchor);
        // Opening a result must also select the term on the page. Both sides are lowered because
        // the page may write the word in another case than the search did.
        QCOMPARE(window.browser()->textCursor().selectedText().toLower(), term.toLower());
    }

    void searchWithoutMatchSaysSoAndClearingRestoresContents() {
        HelpWindow window;
        window.Open();
        QCOMPARE(window.Search(QStringLiteral("没有这个词qq")), 0);
        // The count returned is 0, yet the list has one row: the notice that nothing was found.
        // The number of rows is therefore not the number of results.
        QCOMPARE(window.results()->count(), 1);
        QVERIFY(window.results()->item(0)->text().contains(QStringLiteral("没有找到")));
        window.OpenResult(0);  // the notice is not a result
        QCOMPARE(window.browser()->source().fileName(), QStringLiteral("index.html"));
        // Clearing a field that is already empty emits no textChanged, so some text goes in first
        // to make the clearing a real change.
        window.searchField()->setText(QStringLiteral("x"));
        window.searchField()->clear();
        QVERIFY(window.contents()->isVisibleTo(&window));
        QVERIFY(!window.results()->isVisibleTo(&window));
    }

    // On a screen scaled to 200 % the toolbar asks for 32 device pixels per
    // 16-pixel icon; our drawings must give that, not a blown-up 16.
    void ownIconsAreSharpAtScaleTwo() {
        for (const char* name : kOwnIcons) {
            const QIcon icon = OwnIcon(QString::fromLatin1(name));
            QVERIFY2(!icon.isNull(), name);
            const QPixmap pixmap = icon.pixmap(QSize(16, 16), 2.0);
            QVERIFY2(!pixmap.isNull(), name);
            // QPixmap::size() counts device pixels, so 16 at a ratio of 2.0 gives 32. A pixmap
            // that ignored the ratio would report 16 here.
            QCOMPARE(pixmap.size(), QSize(32, 32));
            QCOMPARE(pixmap.devicePixelRatio(), 2.0);
            QVERIFY2(HasInk(pixmap.toImage()), name);
        }
        QVERIFY(OwnIcon(QStringLiteral("no-such-icon")).isNull());
    }

    // The pictures the build drew, read at start instead of the SVG, are the
    // SVG's drawing pixel for pixel.
    void preparedIconsAreTheSvgDrawn() {
        for (const char* name : kOwnIcons) {
            const QString icon = QString::fromLatin1(name);
            QSvgRenderer renderer(QStringLiteral(":/icons/scalable/%1.svg").arg(icon));
            for (const int side : {16, 48}) {
                const QString prepared = QStringLiteral(":/icons/%1/%2.pixels").arg(side).arg(icon);
                // The resource is checked first because an icon can also be drawn from its SVG.
                // Without this check a missing prepared picture could go unnoticed, as the
                // comparison below would then set one SVG drawing against another.
                QVERIFY2(QResource(prepared).isValid(), qPrintable(prepared));
                const QImage drawn = DrawnSvg(renderer, side);
                // Images in different formats compare as unequal even where their pixels look
                // alike, so the shown picture is first brought to the format of the drawn one.
                const QImage shown = OwnIcon(icon)
                                         .pixmap(QSize(side, side))
                                         .toImage()
                                         .convertToFormat(drawn.format());
                QCOMPARE(shown, drawn);
            }
        }
    }

    // Sizes the build drew no picture for are drawn from the SVG, and a
    // disabled action's icon is greyed from the drawing.
    void ownIconsAtOtherSizesAndModes() {
        const QIcon icon = OwnIcon(QStringLiteral("document-save"));
        const QPixmap odd = icon.pixmap(QSize(20, 20));
        QCOMPARE(odd.size(), QSize(20, 20));
        QVERIFY(HasInk(odd.toImage()));
        const QImage normal = icon.pixmap(QSize(16, 16)).toImage();
        const QImage disabled = icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage();
        QCOMPARE(disabled.size(), QSize(16, 16));
        QVERIFY(HasInk(disabled));
        // Both sides are converted to one format, so that the inequality can come only from the
        // pixels and not from a difference in format.
        QVERIFY(disabled.convertToFormat(QImage::Format_ARGB32) !=
                normal.convertToFormat(QImage::Format_ARGB32));
    }

    void themeIconFallsBackToOwnDrawing() {
        // The theme name is shared by the whole application, so it is kept here and put back at
        // the end for whatever runs afterwards.
        const QString before = QIcon::themeName();
        QIcon::setThemeName(QStringLiteral("sonvale-test-no-such-theme"));
        for (const char* name : kOwnIcons) {
            const QIcon themed = ThemeIcon(QString::fromLatin1(name));
            const QImage expected =
                OwnIcon(QString::fromLatin1(name)).pixmap(QSize(16, 16), 2.0).toImage();
            // With a theme name that matches nothing installed, the themed icon has to equal our
            // own drawing, compared at scale two.
            QCOMPARE(themed.pixmap(QSize(16, 16), 2.0).toImage(), expected);
        }
        QVERIFY(!ApplicationIcon().isNull());
        QIcon::setThemeName(before);
    }
};

// The macro supplies main(). The class is declared in a .cpp file, so the moc code for Q_OBJECT
// has to be included below it for the test to link.
QTEST_MAIN(HelpTest)
#include "HelpTest.moc"
