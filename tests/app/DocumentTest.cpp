// What the window's document is and what its saves write: the file or an
// untitled piece, the piece as it was when a command was chosen, the
// history of pieces, liked pieces and reading large files. The jukebox moves
// on by the test's clock, never by time.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/BackgroundRead.h"
#include "app/ConfigFile.h"
#include "app/ExportCommands.h"
#include "app/FileCommands.h"
#include "app/HistoryPanel.h"
#include "app/MainWindow.h"
#include "app/NoticeBar.h"
#include "app/RecentFiles.h"
#include "app/Startup.h"
#include "document/MidiLyrics.h"
#include "document/SongFile.h"
#include "engine/Composer.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "notation/MusicXml.h"
#include "notation/qt/FileNames.h"
#include "notation/qt/NotationPicture.h"
#include "poetry/SetPoem.h"
#include "score/Score.h"
#include "tests/app/AppFixture.h"
#include "tests/engine/QuatrainPoem.h"

using namespace sonvale;
using sonvale::test::AppFixture;
using sonvale::test::WhenModal;

namespace {

QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

// The song file of a piece and its poem; empty for one no file can hold.
QByteArray FileOf(const Song& song, const SongPoem& poem) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EncodeSong(song, poem, bytes, error);
    return Bytes(bytes);
}

// The song file of the piece the window shows.
QByteArray Shown(SharedSong& song) {
    return song.ReadPiece(FileOf);
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A piece of `form` at tempo 70, or a melody for 登鹳雀楼 when `poem` holds.
PieceCopy Piece(std::int32_t form, std::int64_t clock, bool poem = false) {
    PieceCopy piece;
    SeedSource seeds([clock] { return clock; });
    if (poem) {
        piece.poem = testing::QuatrainPoem();
        piece.poem.title = "登鹳雀楼";
        GeneratePoemPiece(piece.song, piece.poem, seeds);
    } else {
        GeneratePiece(piece.song, form, seeds);
    }
    piece.song.tempo = 70;
    return piece;
}

QString DocumentName(MainWindow& window) {
    return window.findChild<QLabel*>(QStringLiteral("documentLabel"))->text();
}

// Answers the next file dialog with `path`, after `meanwhile` ran while it
// was up; `asked` tells whether one came.
void AnswerFileDialog(const QString& path, bool* asked = nullptr,
                      std::function<void()> meanwhile = {}) {
    WhenModal("QFileDialog", [=](QWidget* modal) {
        auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) {
            return false;
        }
        if (meanwhile) {
            meanwhile();
        }
        if (asked != nullptr) {
            *asked = true;
        }
        name->setText(path);
        static_cast<QDialog*>(modal)->accept();
        return true;
    });
}

// Answers the next message box with `button`, keeping its text.
void AnswerMessageBox(QMessageBox::StandardButton button, QString* text = nullptr) {
    WhenModal("QMessageBox", [=](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (text != nullptr) {
            *text = box->text();
        }
        box->button(button)->click();
        return true;
    });
}

}  // namespace

class DocumentTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        config::Open()->clear();
        QFile::remove(config::HistoryFilePath());
    }
    void cleanup() { test::StopModalWatchers(); }

    void whatTheDocumentIs_data();
    void whatTheDocumentIs();
    void savesTakeThePieceAsChosen_data();
    void savesTakeThePieceAsChosen();
    void historyGoesBackAndSurvives();
    void aPoemsReadingComesBackFromItsFile();
    void damagedHistoryIsANote();
    void likedPieceAsksBeforeItGoes_data();
    void likedPieceAsksBeforeItGoes();
    void dialogsSuggestANameAndTheLastFolder();
    void largeFileReadsInTheBackground();
    void specialFilesNeverBlock();
    void fileNamesAreBytes();
};

void DocumentTest::whatTheDocumentIs_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("name");  // in the status bar afterwards
    QTest::addColumn<bool>("asks");     // 保存 asks for a name
    QTest::newRow("as opened") << "none"
                               << "登鹳雀楼.song" << false;
    QTest::newRow("a tempo picked") << "tempo"
                                    << "登鹳雀楼.song *" << false;
    QTest::newRow("the jukebox moved on") << "move on"
                                          << "未命名" << true;
    QTest::newRow("清除诗词") << "clear poem"
                              << "未命名" << true;
    QTest::newRow("新建") << "new"
                          << "未命名" << true;
    QTest::newRow("上一首") << "previous"
                            << "未命名" << true;
}

// An opened file stays the document while its piece is shown: 保存 writes
// it again, changed or not. Once another piece is shown, or the poem is
// cleared, the document is untitled and 保存 asks for a name, leaving the
// file as it was.
void DocumentTest::whatTheDocumentIs() {
    QFETCH(QString, step);
    QFETCH(QString, name);
    QFETCH(bool, asks);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("登鹳雀楼.song"));
    const PieceCopy opened = Piece(1, 1700000001, true);
    WriteBytes(path, FileOf(opened.song, opened.poem));

    AppFixture app;
    app.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));
    if (step == QLatin1String("previous")) {
        app.MoveOn();
    }
    QCOMPARE(DocumentName(*app.window), QStringLiteral("未命名"));
    QVERIFY(app.window->fileCommands().OpenDocumentFile(path));
    QCOMPARE(DocumentName(*app.window), QStringLiteral("登鹳雀楼.song"));
    QCOMPARE(app.window->windowTitle(), QStringLiteral("吟律坊1.0"));

    if (step == QLatin1String("tempo")) {
        QComboBox* tempo = app.window->findChild<QComboBox*>(QStringLiteral("tempoCombo"));
        const int index = tempo->findText(QStringLiteral("90BPM"));
        tempo->setCurrentIndex(index);
        emit tempo->activated(index);
    } else if (step == QLatin1String("move on")) {
        app.MoveOn();
    } else if (step == QLatin1String("clear poem")) {
        app.window->actions().clearPoem->trigger();
    } else if (step == QLatin1String("new")) {
        app.window->actions().newFile->trigger();
    } else if (step == QLatin1String("previous")) {
        QTest::keyClick(app.window.get(), Qt::Key_Left, Qt::ControlModifier);
    }
    QCOMPARE(DocumentName(*app.window), name);
    QCOMPARE(app.window->windowTitle(), QStringLiteral("吟律坊1.0"));

    const QByteArray shown = Shown(app.song);
    const QString other = dir.filePath(QStringLiteral("另一首"));
    bool asked = false;
    AnswerFileDialog(other, &asked);
    QVERIFY(app.window->fileCommands().OnFileSave());
    QCOMPARE(asked, asks);
    const QString written = asks ? other : path;
    QCOMPARE(FileBytes(written), shown);
    if (asks) {
        QCOMPARE(FileBytes(path), FileOf(opened.song, opened.poem));
    }
    QVERIFY2(app.window->statusBar()->currentMessage().contains(written),
             qPrintable(app.window->statusBar()->currentMessage()));
    // Saved, it is that file, unchanged.
    QCOMPARE(DocumentName(*app.window), QFileInfo(written).fileName());
}

void DocumentTest::savesTakeThePieceAsChosen_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("保存") << "save";
    QTest::newRow("另存为") << "save as";
    QTest::newRow("导出 MIDI") << "midi";
    QTest::newRow("导出 MusicXML") << "musicxml";
    QTest::newRow("保存简谱") << "picture";
}

// The jukebox moves on while the dialog is up: what is written is the piece
// that was shown when the command was chosen, and the document does not
// become a file that does not hold the piece shown.
void DocumentTest::savesTakeThePieceAsChosen() {
    QFETCH(QString, command);
    QTemporaryDir dir;
    AppFixture app;
    app.MoveOn();
    const PieceCopy chosen = app.song.CopyPiece();
    const std::uint8_t program = app.document.session().MelodyProgram();
    QString path = dir.filePath(QStringLiteral("曲"));
    AnswerFileDialog(path, nullptr, [&app] { app.MoveOn(); });
    QByteArray expected;
    if (command == QLatin1String("save")) {
        QVERIFY(app.window->fileCommands().OnFileSave());
        expected = FileOf(chosen.song, chosen.poem);
    } else if (command == QLatin1String("save as")) {
        QVERIFY(app.window->fileCommands().OnFileSaveAs());
        expected = FileOf(chosen.song, chosen.poem);
    } else if (command == QLatin1String("midi")) {
        QVERIFY(app.window->exportCommands().OnExportMidi());
        expected = Bytes(EncodeMidiFileWithLyrics(chosen.song, chosen.poem, program));
        path += QStringLiteral(".mid");
    } else if (command == QLatin1String("musicxml")) {
        QVERIFY(app.window->exportCommands().OnExportMusicXml());
        expected = QByteArray::fromStdString(WriteMusicXml(
            chosen.song, chosen.poem, MusicXmlInstrument{.name = "筝", .program = program}));
        path += QStringLiteral(".musicxml");
    } else {
        WhenModal("QMessageBox", [](QWidget* modal) {
            modal->close();
            return true;
        });
        app.window->exportCommands().OnSaveNotation();
        QString error;
        expected = NotationPicture(chosen.song, chosen.poem, PictureFormat::Bmp, error);
        path += QStringLiteral(".bmp");
    }
    const PieceCopy now = app.song.CopyPiece();
    QVERIFY(now.song.pieceNumber > chosen.song.pieceNumber);
    QCOMPARE(FileBytes(path), expected);
    QVERIFY2(app.window->statusBar()->currentMessage().contains(path),
             qPrintable(app.window->statusBar()->currentMessage()));
    QCOMPARE(DocumentName(*app.window), QStringLiteral("未命名"));
    QVERIFY(app.document.filePath().isEmpty());
}

// Every piece shown joins the history; 上一首 plays the one before again,
// and the list plays, saves and exports any of them. The history is kept
// beside the settings and read back at the next start.
void DocumentTest::historyGoesBackAndSurvives() {
    QTemporaryDir dir;
    QList<QByteArray> pieces;
    {
        AppFixture app;
        app.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));
        QVERIFY(!app.window->actions().previousPiece->isEnabled());
        for (int i = 0; i < 3; ++i) {
            app.MoveOn();
            pieces << Shown(app.song);
        }
        QCOMPARE(app.document.history().size(), std::size_t{3});
        QVERIFY(app.window->actions().previousPiece->isEnabled());
        QTest::keyClick(app.window.get(), Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(Shown(app.song), pieces[1]);
        app.window->actions().previousPiece->trigger();
        QCOMPARE(Shown(app.song), pieces[0]);
        QVERIFY(!app.window->actions().previousPiece->isEnabled());
        QVERIFY(app.document.session().performer().Running());

        // The list, newest first, the one that plays marked; the action and
        // the dock's own close button agree.
        QAction* historyAction = app.window->actions().history;
        historyAction->trigger();
        HistoryPanel& panel = app.window->historyPanel();
        QVERIFY(panel.isVisible());
        panel.close();
        QVERIFY(!historyAction->isChecked());
        historyAction->trigger();
        QVERIFY(panel.isVisible() && historyAction->isChecked());
        QListWidget& list = panel.list();
        QCOMPARE(list.count(), 3);
        QVERIFY(list.item(2)->text().startsWith(QStringLiteral("▶")));
        list.setCurrentRow(0);
        panel.findChild<QPushButton*>(QStringLiteral("historyPlay"))->click();
        QCOMPARE(Shown(app.song), pieces[2]);
        QVERIFY(list.item(0)->text().startsWith(QStringLiteral("▶")));

        // Saved from the list, the file holds that piece; the document stays untitled.
        list.setCurrentRow(1);
        const QString saved = dir.filePath(QStringLiteral("第二首"));
        AnswerFileDialog(saved);
        panel.findChild<QPushButton*>(QStringLiteral("historySave"))->click();
        QCOMPARE(FileBytes(saved), pieces[1]);
        QCOMPARE(DocumentName(*app.window), QStringLiteral("未命名"));
        app.window->close();
    }
    QCOMPARE(FileBytes(config::HistoryFilePath()), pieces.join());

    AppFixture again;
    QCOMPARE(again.document.history().size(), std::size_t{3});
    QCOMPARE(Bytes(again.document.history().at(0).file), pieces[0]);
    QVERIFY(again.window->actions().previousPiece->isEnabled());
    again.window->actions().previousPiece->trigger();
    QCOMPARE(Shown(again.song), pieces[2]);
    QVERIFY(again.window->noticeBar().isHidden());
}

// What a song file does not keep of a poem's reading (a 古绝's name, the
// entering tones) is there again when the file is opened and when its piece
// comes back from the history.
void DocumentTest::aPoemsReadingComesBackFromItsFile() {
    poetry::Poem read;
    poetry::ReadProblem problem;
    QVERIFY(poetry::ReadPoem("静夜思\n\n床前明月光，疑是地上霜。\n举头望明月，低头思故乡。", {},
                             read, problem));
    PieceCopy piece{{}, poetry::ToSongPoem(read)};
    piece.song.style = SongStyle::kSinging;
    SeedSource seeds([] { return std::int64_t{1700000000}; });
    QVERIFY(GeneratePoemPiece(piece.song, piece.poem, seeds));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("静夜思.song"));
    WriteBytes(path, FileOf(piece.song, piece.poem));

    AppFixture app;
    const auto reading = [](const PieceCopy& p) {
        const PoemSyllable& moon = p.poem.sections[0].lines[0].chars[3];  // 月, 入声
        return std::pair(MakeScore(p.song, &p.poem).header.formName, moon.entering);
    };
    const auto expected = std::pair(std::string("五言古绝"), true);
    QVERIFY(app.window->fileCommands().OpenDocumentFile(path));
    QVERIFY(reading(app.song.CopyPiece()) == expected);
    const std::size_t opened = *app.document.history().current();
    app.MoveOn();
    QVERIFY(reading(app.song.CopyPiece()) == expected);  // the next melody, for the same poem
    app.document.PlayFromHistory(opened);
    QVERIFY(reading(app.song.CopyPiece()) == expected);
    QVERIFY(reading(app.document.HistoryPiece(opened)) == expected);
    // Named as the score's header names it: a 古绝, sung.
    const QString row = app.window->historyPanel().list().item(0)->text();
    QVERIFY2(row.contains(QStringLiteral("五言古绝 ")) && row.contains(QStringLiteral(" 歌唱 ")),
             qPrintable(row));
}

// A history file that cannot be read is a note over the window; the window
// starts with an empty history and writes it anew.
void DocumentTest::damagedHistoryIsANote() {
    QDir().mkpath(QFileInfo(config::HistoryFilePath()).path());
    WriteBytes(config::HistoryFilePath(), QByteArray("not a piece"));
    AppFixture app;
    QVERIFY(!app.window->noticeBar().isHidden());
    QVERIFY2(app.window->noticeBar().text().contains(QStringLiteral("历史")),
             qPrintable(app.window->noticeBar().text()));
    QVERIFY(app.document.history().empty());
    app.MoveOn();
    QCOMPARE(app.document.history().size(), std::size_t{1});
    QCOMPARE(FileBytes(config::HistoryFilePath()), Bytes(app.document.history().at(0).file));
}

void DocumentTest::likedPieceAsksBeforeItGoes_data() {
    QTest::addColumn<QString>("how");     // liked by: "like", "loop"; "none"
    QTest::addColumn<QString>("going");   // "close" the window, "open" a file
    QTest::addColumn<QString>("answer");  // save, discard, cancel
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("not liked: nothing asked") << "none"
                                              << "close"
                                              << "" << true;
    QTest::newRow("liked, save") << "like"
                                 << "close"
                                 << "save" << true;
    QTest::newRow("liked, discard") << "like"
                                    << "close"
                                    << "discard" << true;
    QTest::newRow("liked, cancel") << "like"
                                   << "close"
                                   << "cancel" << false;
    QTest::newRow("looped, cancel") << "loop"
                                    << "close"
                                    << "cancel" << false;
    QTest::newRow("liked, opening, cancel") << "like"
                                            << "open"
                                            << "cancel" << false;
    QTest::newRow("liked, opening, discard") << "like"
                                             << "open"
                                             << "discard" << true;
}

// Closing, or opening another file, with a liked piece that no file holds
// asks as desktop programs do: save, discard or cancel.
void DocumentTest::likedPieceAsksBeforeItGoes() {
    QFETCH(QString, how);
    QFETCH(QString, going);
    QFETCH(QString, answer);
    QFETCH(bool, goesOn);
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("另一首.song"));
    WriteBytes(other, FileOf(Piece(4, 1700000005).song, SongPoem{}));
    AppFixture app;
    app.MoveOn();
    if (how == QLatin1String("like")) {
        app.window->actions().like->trigger();
    } else if (how == QLatin1String("loop")) {
        app.window->findChild<QCheckBox*>(QStringLiteral("loopCheck"))->click();
        QVERIFY(app.window->actions().like->isChecked());
    }
    QCOMPARE(app.document.liked(), how != QLatin1String("none"));
    const QByteArray liked = Shown(app.song);
    QString asked;
    if (!answer.isEmpty()) {
        const QMessageBox::StandardButton button =
            answer == QLatin1String("save")      ? QMessageBox::Save
            : answer == QLatin1String("discard") ? QMessageBox::Discard
                                                 : QMessageBox::Cancel;
        AnswerMessageBox(button, &asked);
        if (button == QMessageBox::Save) {
            AnswerFileDialog(dir.filePath(QStringLiteral("喜欢的")));
        }
    }
    if (going == QLatin1String("open")) {
        QCOMPARE(app.window->fileCommands().OpenDocumentFile(other), goesOn);
        QCOMPARE(Shown(app.song) == liked, !goesOn);
    } else {
        QCOMPARE(app.window->close(), goesOn);
    }
    QCOMPARE(asked.isEmpty(), answer.isEmpty());
    QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("喜欢的"))),
             answer == QLatin1String("save"));
    // Saved, there is nothing more to ask.
    if (answer == QLatin1String("save")) {
        QVERIFY(!app.document.HoldsUnsavedLikedPiece());
    }
}

// Every file dialog starts in the folder last used, with the poem's title
// or the piece's name 自动作曲第N首 (and the export's extension).
void DocumentTest::dialogsSuggestANameAndTheLastFolder() {
    QTemporaryDir dir;
    AppFixture app;
    app.MoveOn();
    const std::int32_t number = app.song.Read([](const Song& s) { return s.pieceNumber; });
    const auto seen = [](QString* folder, QString* name, const QString& answer) {
        WhenModal("QFileDialog", [=](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (edit == nullptr) {
                return false;
            }
            *folder = dialog->directory().absolutePath();
            *name = edit->text();
            edit->setText(answer);
            static_cast<QDialog*>(dialog)->accept();
            return true;
        });
    };
    QString folder;
    QString name;
    seen(&folder, &name, dir.filePath(QStringLiteral("存")));
    QVERIFY(app.window->fileCommands().OnFileSaveAs());
    QCOMPARE(folder, QDir::currentPath());
    QCOMPARE(name, QStringLiteral("自动作曲第%1首").arg(number));

    seen(&folder, &name, dir.filePath(QStringLiteral("曲")));
    QVERIFY(app.window->exportCommands().OnExportMidi());
    QCOMPARE(folder, dir.path());
    QCOMPARE(name, QStringLiteral("自动作曲第%1首.mid").arg(number));

    // A poem's title, and the folder is kept for the next run.
    app.window->close();
    app.Close();
    AppFixture again;
    again.song.WritePiece([](Song& song, SongPoem& poem) {
        const PieceCopy set = Piece(1, 1700000004, true);
        song = set.song;
        poem = set.poem;
    });
    WhenModal("QMessageBox", [](QWidget* modal) {
        modal->close();
        return true;
    });
    seen(&folder, &name, dir.filePath(QStringLiteral("图")));
    again.window->exportCommands().OnSaveNotation();
    QCOMPARE(folder, dir.path());
    QCOMPARE(name, QStringLiteral("登鹳雀楼"));
}

// A file of many pieces is read off the window's thread with its progress,
// and may be cancelled, leaving the piece shown as it was.
void DocumentTest::largeFileReadsInTheBackground() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("许多首"));
    const QByteArray one = Bytes(EncodeSong(Piece(2, 1700000002).song));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray block = one.repeated(4096);
        while (file.size() < 48 << 20) {
            file.write(block);
        }
    }
    AppFixture app;
    app.MoveOn();
    const QByteArray before = Shown(app.song);
    // Shown at once here, where the window waits a moment first.
    bool progressShown = false;
    WhenModal("QProgressDialog", [&progressShown](QWidget* modal) {
        progressShown = true;
        modal->findChild<QPushButton*>()->click();
        return true;
    });
    OpenedFile file;
    QString error;
    QCOMPARE(ReadSongFileInBackground(*app.window, path, file, error, std::chrono::milliseconds(0)),
             ReadOutcome::kCancelled);
    QVERIFY(progressShown);
    QCOMPARE(Shown(app.song), before);

    // Not cancelled, it opens with its count.
    WhenModal("QProgressDialog", [](QWidget*) { return true; });
    QVERIFY(app.window->fileCommands().OpenDocumentFile(path));
    QVERIFY(app.window->statusBar()->currentMessage().contains(
        QString::number(QFileInfo(path).size() / one.size())));
}

// A FIFO is no song file: opening one is refused with its reason at once,
// the window never waiting on it, and the piece shown stays.
void DocumentTest::specialFilesNeverBlock() {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("管道"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    AppFixture app;
    app.MoveOn();
    const QByteArray before = Shown(app.song);
    QString message;
    WhenModal("QMessageBox", [&message](QWidget* modal) {
        message = qobject_cast<QMessageBox*>(modal)->text();
        modal->close();
        return true;
    });
    bool progressShown = false;
    WhenModal("QProgressDialog", [&progressShown](QWidget*) { return progressShown = true; });
    QVERIFY(!app.window->fileCommands().OpenDocumentFile(fifo));
    QVERIFY(!progressShown);
    QVERIFY2(message.contains(fifo), qPrintable(message));
    QCOMPARE(Shown(app.song), before);
    QCOMPARE(DocumentName(*app.window), QStringLiteral("未命名"));
}

// A name that is not UTF-8 keeps its bytes from the command line to the file
// and into the recent files.
void DocumentTest::fileNamesAreBytes() {
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray name = folder + "/caf\xe9-\xb4\xb2.song";
    const PieceCopy piece = Piece(3, 1700000003);
    {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        const std::vector<std::uint8_t> bytes = EncodeSong(piece.song);
        QCOMPARE(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }
    char program[] = "sonvale";
    QByteArray argument = name;
    char* argv[] = {program, argument.data()};
    const QStringList arguments = Arguments(2, argv);
    QCOMPARE(QByteArray::fromStdString(FileNameFromQString(arguments[1])), name);
    {
        AppFixture app;
        QVERIFY(app.window->fileCommands().OpenDocumentFile(arguments[1]));
        QCOMPARE(QByteArray::fromStdString(FileNameFromQString(app.document.filePath())), name);
        QCOMPARE(Bytes(app.song.Read([](const Song& s) { return EncodeSong(s); })),
                 Bytes(EncodeSong(piece.song)));
        const QByteArray copy = folder + "/\xff\xfe.song";
        QString error;
        QVERIFY2(app.document.Save(FileNameToQString(copy.toStdString()), error),
                 qPrintable(error));
        struct stat info {};
        QCOMPARE(::stat(copy.constData(), &info), 0);
        app.window->close();
    }
    AppFixture again;
    QCOMPARE(again.window->recentFiles().files().size(), 1);
    QVERIFY(again.window->fileCommands().OpenDocumentFile(again.window->recentFiles().files()[0]));
    // QTemporaryDir cannot see such names to remove them.
    ::unlink(name.constData());
    ::unlink((folder + "/\xff\xfe.song").constData());
}

int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    ConfigureApplication(app);
    DocumentTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DocumentTest.moc"
#include "notation/qt/FileNames.h"
