/*
 * Checks the dialog in which a poem is typed or pasted, read and handed over to be set to music.
 * Each test builds its own dialogs, puts text in through the text field or SetText, and looks at
 * the child widgets, found by object name, and at what poem() and overrides() return. Characters
 * are addressed throughout by one zero-based index that runs over the whole poem and skips
 * punctuation, title and poet, so the reading view, the tone overrides and the finished poem can
 * be compared directly. Typed text is read after a pause, so a test either waits for that or calls
 * Reread; SetText needs neither.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QtTest>
#include <string>
#include <vector>

#include "app/PoemDialog.h"
#include "app/PoemReadingView.h"
#include "i18n/Catalogue.h"
#include "poetry/ReadPoem.h"

using namespace sonvale;

namespace {

// Four verses of five characters, which fixes the indices used below: 白 is 0, 依 is 2, 黄 is 5, 河 is
// 6, 流 is 9 and 楼 is 19. Changing the text shifts them all.
constexpr const char* kQuatrain = "白日依山尽，黄河入海流。欲穷千里目，更上一层楼。";

// Gives null when the dialog has no such child. TitleAndButtons relies on that to tell that a
// button is absent; the other callers dereference the result at once, so a renamed widget crashes
// them instead of failing a check.
template <class T>
T* Find(const QWidget& dialog, const char* name) {
    return dialog.findChild<T*>(QString::fromLatin1(name));
}

// The reference is to the dialog's own child and is good as long as the dialog lives.
PoemReadingView& Reading(const QWidget& dialog) {
    return *Find<PoemReadingView>(dialog, "poemReading");
}

// Aims at the middle of the rectangle the view itself reports, so the test holds whatever the font
// or layout. The dialog has to be shown first for those rectangles to be laid out, and at() throws
// for an index beyond the reading rather than clicking somewhere else.
void ClickChar(const QWidget& dialog, std::size_t index) {
    PoemReadingView& view = Reading(dialog);
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.chars().at(index).rect.center());
}

// The class the reading gives character `index` of `text` on its own.
poetry::Tone ReadTone(const char* text, std::size_t index) {
    poetry::Poem poem;
    poetry::ReadProblem problem;
    poetry::ReadPoem(text, {}, poem, problem);
    for (const poetry::PoemLine& line : poem.lines) {
        if (index < line.chars.size()) {
            return line.chars[index].tone;
        }
        // Turns the index into one relative to the next line: 6 is past the five characters of the
        // first verse, so it becomes 1 in the second.
        index -= line.chars.size();
    }
    // Reached when the index lies past the last character; the answer is then no reading at all,
    // so callers must pass an index the text has.
    return poetry::Tone::Level;
}

// Walks sections and verses as ReadTone walks lines: for the quatrain 19 becomes 14, 9 and then 4,
// crossing from the first section into the second. The result refers into the poem passed in,
// which must outlive it.
const PoemSyllable& Syllable(const SongPoem& poem, std::size_t index) {
    for (const SongPoemSection& section : poem.sections) {
        for (const PoemVerse& line : section.lines) {
            if (index < line.chars.size()) {
                return line.chars[index];
            }
            index -= line.chars.size();
        }
    }
    // Throws because a reference has no value to stand for "not found".
    throw std::out_of_range("no such character");
}

}  // namespace

// QtTest runs the private slots in the order they are declared. The tests share no dialog, just
// the language chosen in initTestCase.
class PoemDialogTest : public QObject {
    Q_OBJECT

  private slots:
    // QtTest calls this once before the tests. The labels and messages below are compared as
    // Chinese text, so they depend on it.
    void initTestCase() { i18n::SetLanguage(i18n::Language::Chinese); }

    void TitleAndButtons() {
        for (const bool poemSet : {false, true}) {
            PoemDialog dialog(poemSet);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("谱诗"));
            QCOMPARE(Find<QPushButton>(dialog, "composePoem")->text(), QStringLiteral("谱曲"));
            QVERIFY(Find<QPushButton>(dialog, "composePoem")->isDefault());
            QCOMPARE(Find<QPushButton>(dialog, "cancelPoem")->text(), QStringLiteral("取消"));
            // The clear button exists just when the dialog is opened on a poem already set, so its
            // being null is itself the expected result for the first round.
            auto* clear = Find<QPushButton>(dialog, "clearPoem");
            QCOMPARE(clear != nullptr, poemSet);
            if (clear != nullptr) {
                QCOMPARE(clear->text(), QStringLiteral("清除诗词"));
                clear->click();
                QCOMPARE(dialog.result(), PoemDialog::kClearPoem);
            }
        }
    }

    // Typed, the poem is read once typing pauses; 谱曲 sets it.
    void AQuatrainIsReadAndSet() {
        PoemDialog dialog(false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* compose = Find<QPushButton>(dialog, "composePoem");
        QVERIFY(!compose->isEnabled());
        auto* text = Find<QPlainTextEdit>(dialog, "poemText");
        // Each character is a separate change of the text, as from a keyboard, so the dialog
        // passes through unfinished verses on the way.
        for (const QChar c : QString::fromUtf8(kQuatrain)) {
            text->insertPlainText(QString(c));
        }
        // The reading waits for a pause in typing, which needs a running event loop; QTRY_VERIFY
        // keeps events going until the button is enabled or its time is up. A plain QVERIFY here
        // would fail.
        QTRY_VERIFY(compose->isEnabled());
        dialog.SetAuthor(QStringLiteral("王之涣"));
        QVERIFY(Find<QLabel>(dialog, "poemForm")->text().contains(QStringLiteral("五言绝句")));
        QVERIFY(Find<QLabel>(dialog, "poemRhyme")->text().contains(QStringLiteral("下平十一尤")));
        // isVisible() is false for any child of a hidden window, so this check means something
        // because the dialog was shown above.
        QVERIFY(!Find<QLabel>(dialog, "poemProblem")->isVisible());
        // The text has 24 characters; the four punctuation marks are not counted.
        QCOMPARE(Reading(dialog).chars().size(), std::size_t{20});
        QVERIFY(Reading(dialog).chars()[9].rhyme);  // 流

        compose->click();
        QCOMPARE(dialog.result(), int{QDialog::Accepted});
        const SongPoem& poem = dialog.poem();
        QCOMPARE(poem.form, 1);
        QCOMPARE(poem.author, std::string("王之涣"));
        QCOMPARE(poem.sections.size(), std::size_t{2});
        for (const SongPoemSection& section : poem.sections) {
            QCOMPARE(section.lines.size(), std::size_t{2});
        }
        QCOMPARE(Syllable(poem, 19).text, std::string("楼"));
    }

    void ClickingFlipsAndFlipsBack() {
        const std::size_t indices[] = {0, 6, 19};
        for (const std::size_t index : indices) {
            PoemDialog dialog(false);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.SetText(QString::fromUtf8(kQuatrain));
            // The expected class comes from reading the text without overrides, so the test does
            // not spell out which of the three characters are level.
            const bool wasLevel = ReadTone(kQuatrain, index) == poetry::Tone::Level;

            ClickChar(dialog, index);
            const PoemReadingView::Char& flipped = Reading(dialog).chars().at(index);
            QVERIFY(flipped.overridden);
            QCOMPARE(flipped.mark, wasLevel ? QStringLiteral("●") : QStringLiteral("○"));
            QVERIFY(flipped.toolTip.contains(wasLevel ? QStringLiteral("已改为仄")
                                                      : QStringLiteral("已改为平")));
            QCOMPARE(dialog.overrides().size(), std::size_t{1});
            QCOMPARE(dialog.overrides()[0].index, index);

            ClickChar(dialog, index);
            // The character is fetched again instead of through the earlier reference, since a
            // flip re-reads the text.
            QVERIFY(!Reading(dialog).chars().at(index).overridden);
            // Flipping back removes the override altogether; it does not leave one that merely
            // agrees with the reading.
            QVERIFY(dialog.overrides().empty());

            ClickChar(dialog, index);
            Find<QPushButton>(dialog, "composePoem")->click();
            QCOMPARE(dialog.result(), int{QDialog::Accepted});
            const PoemSyllable& set = Syllable(dialog.poem(), index);
            QVERIFY(set.source == Source::User);
            QVERIFY(set.tone == (wasLevel ? Tone::Oblique : Tone::Level));

            // Opened again on the poem it set, the flip is still there.
            PoemDialog again(true);
            // The flip has to travel inside the SongPoem, as the second dialog is given nothing
            // else.
            again.SetPoem(dialog.poem());
            QVERIFY(Reading(again).chars().at(index).overridden);
            QCOMPARE(again.overrides().size(), std::size_t{1});
        }
    }

    // The keys reach every character and Space flips it, as a click does.
    void KeysMoveAndFlip() {
        PoemDialog dialog(false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.SetText(QString::fromUtf8(kQuatrain));
        PoemReadingView& view = Reading(dialog);
        view.setFocus();
        // Each step starts where the last one ended, so the order matters. Up and Down move by a
        // verse of five, as from 1 to 6. End goes from 5 to 19 and Home back to 0, the ends of the
        // poem and not of the verse; keys that would pass either end leave the place as it is.
        const struct {
            Qt::Key key;
            int current;
        } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 6}, {Qt::Key_Down, 11}, {Qt::Key_Left, 10},
                     {Qt::Key_Up, 5},    {Qt::Key_End, 19}, {Qt::Key_Down, 19}, {Qt::Key_Right, 19},
                     {Qt::Key_Home, 0},  {Qt::Key_Left, 0}, {Qt::Key_Up, 0}};
        for (const auto& step : steps) {
            QTest::keyClick(&view, step.key);
            QCOMPARE(view.current(), step.current);
        }
        // The steps end at 0, so Down leads to 5, the character Space then flips.
        QTest::keyClick(&view, Qt::Key_Down);
        QTest::keyClick(&view, Qt::Key_Space);
        QCOMPARE(dialog.overrides().size(), std::size_t{1});
        QCOMPARE(dialog.overrides()[0].index, std::size_t{5});
        QVERIFY(view.chars().at(5).overridden);
        QCOMPARE(view.current(), 5);  // the flip re-reads; the place stays
    }

    // Edits keep the flips of characters they leave in place, and only those.
    void FlipsOfEditedCharactersAreDropped() {
        PoemDialog dialog(false);
        dialog.SetText(QString::fromUtf8(kQuatrain));
        dialog.Flip(2);
        dialog.Flip(19);
        const auto indices = [&] {
            std::vector<std::size_t> out;
            for (const poetry::ToneOverride& o : dialog.overrides()) {
                out.push_back(o.index);
            }
            return out;
        };
        // Ten characters are left: 依 at 2 is untouched and keeps its flip, while 19 no longer
        // exists and loses its own.
        dialog.SetText(QStringLiteral("白日依山尽，黄河入海流。"));
        QCOMPARE(indices(), std::vector<std::size_t>{2});
        QVERIFY(Find<QPushButton>(dialog, "composePoem")->isEnabled());
        QVERIFY(Reading(dialog).chars().at(2).overridden);
        // The length is the same, but 落 now stands at 2, so comparing positions alone would
        // wrongly carry the flip over to it.
        dialog.SetText(QStringLiteral("白日落山尽，黄河入海流。"));
        QVERIFY(dialog.overrides().empty());
        QVERIFY(!Reading(dialog).chars().at(2).overridden);
    }

    // The title and poet the text names fill the fields, which the user may
    // correct; a new poem pasted without a poet clears the old one.
    void TitleAndPoetFields() {
        PoemDialog dialog(false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* title = Find<QLineEdit>(dialog, "poemTitle");
        auto* author = Find<QLineEdit>(dialog, "poemAuthor");
        auto* dropped = Find<QLabel>(dialog, "poemDropped");
        auto* text = Find<QPlainTextEdit>(dialog, "poemText");
        const QString paste = QStringLiteral("《登鹳雀楼》\n[唐] 王之涣\n") +
                              QString::fromUtf8(kQuatrain) +
                              QStringLiteral("\n注释\n鹳雀楼：在今山西。");
        // Selecting everything first makes the insertion replace the old text in one go, as a
        // paste over it does.
        text->selectAll();
        text->insertPlainText(paste);
        dialog.Reread();
        QCOMPARE(title->text(), QStringLiteral("登鹳雀楼"));
        QCOMPARE(author->text(), QStringLiteral("王之涣"));
        QCOMPARE(Reading(dialog).chars().size(), std::size_t{20});
        QVERIFY(dropped->isVisible());
        // The two lines are the heading 注释 and the note under it; the label also quotes what was
        // left out.
        QVERIFY2(dropped->text().contains(QStringLiteral("略去 2 行")),
                 qPrintable(dropped->text()));
        QVERIFY(dropped->text().contains(QStringLiteral("鹳雀楼：在今山西。")));

        // Corrections hold while the text is edited, and go with the poem.
        title->setText(QStringLiteral("登鹳雀楼（其一）"));
        // Differs from the poet in the text in its last character, so a re-read that overwrote the
        // field would show.
        author->setText(QStringLiteral("王之渙"));
        text->moveCursor(QTextCursor::End);
        text->insertPlainText(QStringLiteral("\n"));
        dialog.Reread();
        QCOMPARE(title->text(), QStringLiteral("登鹳雀楼（其一）"));
        Find<QPushButton>(dialog, "composePoem")->click();
        QCOMPARE(dialog.poem().title, std::string("登鹳雀楼（其一）"));
        QCOMPARE(dialog.poem().author, std::string("王之渙"));
        // Opened again, the poem keeps its title in the field, whatever it holds.
        SongPoem titled = dialog.poem();
        // Punctuated like verse, this title would add characters to the poem if it were read along
        // with it; the count of 20 shows that it is not.
        titled.title = "登鹳雀楼，其一。";
        PoemDialog reopened(true);
        reopened.SetPoem(titled);
        QCOMPARE(Reading(reopened).chars().size(), std::size_t{20});
        QCOMPARE(reopened.title(), QStringLiteral("登鹳雀楼，其一。"));

        // Another poem pasted over it, without a poet.
        text->selectAll();
        text->insertPlainText(
            QStringLiteral("静夜思\n\n床前明月光，疑是地上霜。举头望明月，低头思故乡。"));
        dialog.Reread();
        QCOMPARE(title->text(), QStringLiteral("静夜思"));
        QVERIFY(author->text().isEmpty());
        QVERIFY(!dropped->isVisible());
        QVERIFY(Find<QLabel>(dialog, "poemForm")->text().contains(QStringLiteral("五言古绝")));

        // A poet typed by hand stays while the poem is typed.
        PoemDialog typed(false);
        typed.SetAuthor(QStringLiteral("李白"));
        auto* typedText = Find<QPlainTextEdit>(typed, "poemText");
        // Reading after every character takes the poem through each unfinished state, and none of
        // them may clear the poet, though the paste above did.
        for (const QChar c : QStringLiteral("床前明月光，疑是地上霜。")) {
            typedText->insertPlainText(QString(c));
            typed.Reread();
        }
        QCOMPARE(typed.author(), QStringLiteral("李白"));

        // A title past the limit, pasted by mistake, is kept whole and said;
        // the poem can be set once the title is cleared.
        text->selectAll();
        text->insertPlainText(QString(300, QChar(0x957F)) +
                              QStringLiteral("\n\n床前明月光，疑是地上霜。"));
        dialog.Reread();
        auto* compose = Find<QPushButton>(dialog, "composePoem");
        auto* problem = Find<QLabel>(dialog, "poemProblem");
        QCOMPARE(title->text().size(), 300);
        QVERIFY(!compose->isEnabled());
        QVERIFY2(problem->text().contains(QStringLiteral("300")), qPrintable(problem->text()));
        title->setFocus();
        title->selectAll();
        QTest::keyClick(title, Qt::Key_Backspace);
        // Checked without Reread or waiting: editing the title must lift the refusal at once.
        QVERIFY(compose->isEnabled());
        QVERIFY(!problem->isVisible());
    }

    void CiShowTheirGroupAndRhymes() {
        PoemDialog dialog(false);
        dialog.SetText(
            QStringLiteral("如梦令\n李清照\n常记溪亭日暮，沉醉不知归路。兴尽晚回舟，"
                           "误入藕花深处。争渡，争渡，惊起一滩鸥鹭。"));
        QVERIFY(Find<QLabel>(dialog, "poemRhyme")->text().contains(QStringLiteral("第四部")));
        const auto& chars = Reading(dialog).chars();
        // Punctuation, title and poet lines are not counted, so 暮 ends the first verse at 5. 舟 at
        // 16 also ends a verse but does not rhyme, which shows that the marks do not simply follow
        // verse endings.
        QVERIFY(chars.at(5).rhyme);    // 暮
        QVERIFY(!chars.at(16).rhyme);  // 舟
        QVERIFY(chars.at(24).rhyme);   // 渡
        QCOMPARE(dialog.author(), QStringLiteral("李清照"));
    }

    void BadTextIsRefusedWithTheReason() {
        struct Case {
            const char* name;
            QString text;
            QString reason;
        };
        // The name labels a failed check. The last two cases expect the verse's number and its
        // length in the message, so a huge verse must be counted in full and not cut short.
        const Case cases[] = {
            {"empty", QStringLiteral("  \n "), QStringLiteral("请输入或粘贴一首诗词")},
            {"no Han characters", QStringLiteral("Roses are red,\nviolets are blue."),
             QStringLiteral("没有汉字")},
            {"too many lines", QStringLiteral("山。").repeated(65), QStringLiteral("诗太长")},
            {"fourteen characters", QStringLiteral("一二三四五六七八九十一二三四，山。"),
             QStringLiteral("第 1 句有 14 个字")},
            {"a pasted megabyte", QStringLiteral("山").repeated(400000),
             QStringLiteral("第 1 句有 400000 个字")},
        };
        for (const Case& c : cases) {
            PoemDialog dialog(false);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            // A good poem goes in first, so the checks below prove that the bad text takes back an
            // enabled button and a filled reading, not that they were never there.
            dialog.SetText(QString::fromUtf8(kQuatrain));
            QVERIFY(Find<QPushButton>(dialog, "composePoem")->isEnabled());
            dialog.SetText(c.text);
            auto* problem = Find<QLabel>(dialog, "poemProblem");
            QVERIFY2(problem->isVisible(), c.name);
            QVERIFY2(problem->text().contains(c.reason), qPrintable(problem->text()));
            QVERIFY2(!Find<QPushButton>(dialog, "composePoem")->isEnabled(), c.name);
            QVERIFY2(Reading(dialog).chars().empty(), c.name);
            // The default button refuses as well.
            QTest::keyClick(Find<QWidget>(dialog, "poemAuthor"), Qt::Key_Return);
            // Accepting would have closed the dialog, so its still being visible shows that Return
            // was refused.
            QVERIFY2(dialog.isVisible(), c.name);
            QVERIFY2(dialog.poem().empty(), c.name);
        }
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(PoemDialogTest)
#include "PoemDialogTest.moc"
