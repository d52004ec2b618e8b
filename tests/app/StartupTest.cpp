// The window's start-up and file opening as the user meets them: the command
// line's errors, multi-piece files.
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <vector>

#include "app/CommandLine.h"
#include "app/ConfigFile.h"
#include "app/FileCommands.h"
#include "app/FirstPaint.h"
#include "app/MainWindow.h"
#include "app/NotationWidget.h"
#include "app/RecentFiles.h"
#include "app/Startup.h"
#include "document/SongFile.h"
#include "engine/Composer.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"
#include "notation/qt/QtMessages.h"
#include "tests/app/AppFixture.h"

using namespace sonvale;
using sonvale::test::AppFixture;

namespace {

// The clock handed to SeedSource is a constant, so equal arguments are expected to give equal
// bytes. severalPiecesOpenTheFirst relies on that: it calls Piece(2, 1700000001) once for the file
// and again for the song it expects, and compares the two byte for byte.
QByteArray Piece(std::int32_t form, std::int64_t clock) {
    SeedSource seeds([clock] { return clock; });
    Song song;
    GeneratePiece(song, form, seeds);
    const std::vector<std::uint8_t> bytes = EncodeSong(song);
    // This constructor copies the bytes, so the result does not depend on the local vector.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

// Encodes inside the Read callback, so only finished bytes leave it and no reference to the Song
// does. Two states of the document can then be compared as plain byte vectors.
std::vector<std::uint8_t> Saved(SharedSong& song) {
    return song.Read([](const Song& s) { return EncodeSong(s); });
}

// Sets an environment variable (unsets it for a null value) until it goes.
class ScopedVariable {
  public:
    // Both old facts are read in the initialiser list, before the body changes the variable. had_
    // is needed beside old_ because qgetenv returns an empty array both for an unset variable and
    // for one set to nothing.
    ScopedVariable(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        // Null and empty differ here: QString() unsets the variable, "" sets it to an empty value.
        // The rows "no home" and "empty home" of settingsFile depend on that.
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, QFile::encodeName(value));
        }
    }
    ~ScopedVariable() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    // A copy would put the old value back a second time, at the wrong moment.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    bool had_;
    QByteArray old_;
};

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, with init() before and cleanup() after each row.
class StartupTest : public QObject {
    Q_OBJECT

  private slots:
    // Empties the settings so that a zoom stored by one row cannot reach the next. Open() can give
    // null, as settingsFile expects without a home, hence the check.
    void init() {
        if (const auto settings = config::Open()) {
            settings->clear();
        }
    }
    void cleanup() { test::StopModalWatchers(); }

    void commandLineErrorsAreChinese_data();
    void commandLineErrorsAreChinese();
    void severalPiecesOpenTheFirst_data();
    void severalPiecesOpenTheFirst();
    void qtMessages_data();
    void qtMessages();
    void settingsFile_data();
    void settingsFile();
    void storedZoom_data();
    void storedZoom();
    void oldSettingsMoveOver_data();
    void oldSettingsMoveOver();
    void laterWorkWaitsForTheFirstPaint();
};

// What can wait for the window (the sound device, the start-up boxes) starts
// once all of it has been painted, and only once.
void StartupTest::laterWorkWaitsForTheFirstPaint() {
    // Counts its own paint events, which lets the test see how often the child had been painted at
    // a given moment.
    struct Counting final : QWidget {
        int paints = 0;
        void paintEvent(QPaintEvent*) override { ++paints; }
    };
    QWidget window;
    // Created without a parent; adding it to the window's layout makes it a child of the window,
    // which then deletes it.
    auto* child = new Counting;
    // A plain QWidget has no size hint, so without a minimum size it might get no area and never
    // be painted.
    child->setMinimumSize(40, 40);
    (new QVBoxLayout(&window))->addWidget(child);
    // One entry per callback, holding the child's paint count at that time: the size tells how
    // often the callback ran, the value whether the child was painted before it.
    std::vector<int> childPaintsThen;
    AfterFirstPaint(&window, [&] { childPaintsThen.push_back(child->paints); });
    // Turning the event loop while the window is still hidden must not be enough to start the
    // callback.
    QCoreApplication::processEvents();
    QVERIFY(childPaintsThen.empty());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Exposure and the callback need not fall in the same turn of the event loop, so this retries
    // for a while.
    QTRY_COMPARE(childPaintsThen.size(), std::size_t{1});
    QVERIFY(childPaintsThen.front() >= 1);
    // Forces one more paint at once; the wait after it gives a wrongly repeated callback time to
    // arrive.
    child->repaint();
    QTest::qWait(50);
    QCOMPARE(childPaintsThen.size(), std::size_t{1});
}

void StartupTest::qtMessages_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("line");  // empty: kept off stderr
    // This has the same type as the "real warning" row below, so it must be the text, not the
    // type, that keeps it off stderr.
    QTest::newRow("runtime dir") << int(QtWarningMsg)
                                 << "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to "
                                    "'/tmp/runtime-root'"
                                 << QString();
    QTest::newRow("debug") << int(QtDebugMsg) << "anything" << QString();
    QTest::newRow("info") << int(QtInfoMsg) << "anything" << QString();
    // Only the text up to the line break is expected in the output; "more" is dropped.
    QTest::newRow("real warning, one line")
        << int(QtWarningMsg) << "QPainter::begin: Paint device returned engine == 0\nmore"
        << "sonvale: Qt: QPainter::begin: Paint device returned engine == 0";
    QTest::newRow("critical") << int(QtCriticalMsg) << "cannot load plugin"
                              << "sonvale: Qt: cannot load plugin";
}

void StartupTest::qtMessages() {
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(QString, line);
    QString shown;
    // The return value says whether there is a line to show, so `shown` is compared only when one
    // is expected.
    QCOMPARE(QtMessageLine(static_cast<QtMsgType>(type), message, "sonvale", shown),
             !line.isEmpty());
    if (!line.isEmpty()) {
        QCOMPARE(shown, line);
    }
}

void StartupTest::commandLineErrorsAreChinese_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");
    // `says` is a fragment the error must contain, not the whole message.
    QTest::newRow("unknown option") << QStringList{"--loud"} << "未知选项“--loud”";
    QTest::newRow("unknown short option") << QStringList{"-x"} << "未知选项“-x”";
    QTest::newRow("missing value") << QStringList{"--print"} << "--print 需要一个值";
    QTest::newRow("missing value after a file")
        << QStringList{"a", "--soundfont"} << "--soundfont 需要一个值";
    QTest::newRow("two files") << QStringList{"a", "b"} << "只能打开一个文件";
    QTest::newRow("printer without print") << QStringList{"--printer", "x"} << "--print";
    QTest::newRow("both devices") << QStringList{"--soundfont", "x", "--midi-port", "y"}
                                  << "不能同时使用";
    QTest::newRow("empty soundfont") << QStringList{"--soundfont="} << "路径";
}

void StartupTest::commandLineErrorsAreChinese() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    CommandLine line;
    QString error;
    // The first entry stands for the program name, as argv[0] would, and the row's arguments
    // follow it.
    QVERIFY(!ParseCommandLine(QStringList{"sonvale"} + arguments, line, error));
    QVERIFY2(error.contains(says), qPrintable(error));
    // Nothing left in English: no run of three Latin letters outside the options.
    QString words = error;
    // Takes out option names and anything inside “…”, since those may be Latin. 未知选项“--loud”
    // becomes 未知选项, and "--print 需要一个值" keeps only its Chinese words.
    words.remove(QRegularExpression(QStringLiteral("--?[a-z-]+|“[^”]*”")));
    QVERIFY2(!words.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3}"))), qPrintable(error));
}

void StartupTest::severalPiecesOpenTheFirst_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("status");
    const QByteArray first = Piece(2, 1700000001);
    const QByteArray second = Piece(7, 1700000002);
    QTest::newRow("one piece") << first << true << QString();
    // A file of several pieces is simply their encodings one after the other.
    QTest::newRow("two pieces") << first + second << true << "共有 2 首曲子";
    QTest::newRow("three pieces") << first + second + second << true << "共有 3 首曲子";
    // The first piece is intact and the second is cut to 40 bytes. The whole file is still refused
    // rather than opened for its good part.
    QTest::newRow("second piece damaged") << first + second.left(40) << false << QString();
}

void StartupTest::severalPiecesOpenTheFirst() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opens);
    QFETCH(QString, status);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("几首"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    AppFixture app;
    const auto before = Saved(app.song);
    // The watcher must be armed before OpenDocumentFile: a message box run modally inside that
    // call would hold it until something closes the box.
    if (!opens) {
        test::WhenModal("QMessageBox", [](QWidget* modal) {
            modal->close();
            return true;
        });
    }
    QCOMPARE(app.window->fileCommands().OpenDocumentFile(path), opens);
    if (opens) {
        const QByteArray firstPiece = Piece(2, 1700000001);
        const auto saved = Saved(app.song);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(saved.data()),
                            static_cast<qsizetype>(saved.size())),
                 firstPiece);
    } else {
        // A refused file must leave the open song exactly as it was.
        QVERIFY(Saved(app.song) == before);
    }
    // An empty `status` demands an empty status bar, so a single piece must not announce a count.
    const QString message = app.window->statusBar()->currentMessage();
    QVERIFY2(status.isEmpty() ? message.isEmpty() : message.contains(status), qPrintable(message));
}

void StartupTest::settingsFile_data() {
    QTest::addColumn<QString>("xdg");  // "@" stands for the temporary folder; null: unset
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("file");  // empty: no file is kept
    QTest::newRow("XDG_CONFIG_HOME") << "@/xdg"
                                     << "@/home"
                                     << "@/xdg/sonvale/sonvale.conf";
    QTest::newRow("home") << QString() << "@/home"
                          << "@/home/.config/sonvale/sonvale.conf";
    // A relative XDG_CONFIG_HOME is passed over and the folder under HOME is used, as if the
    // variable were unset.
    QTest::newRow("relative XDG_CONFIG_HOME") << "xdg"
                                              << "@/home"
                                              << "@/home/.config/sonvale/sonvale.conf";
    QTest::newRow("no home") << QString() << QString() << QString();
    QTest::newRow("empty home") << ""
                                << "" << QString();
}

// The window keeps its settings where a Linux user looks for them, and
// without a home it keeps nothing rather than write to /.config.
void StartupTest::settingsFile() {
    QFETCH(QString, xdg);
    QFETCH(QString, home);
    QFETCH(QString, file);
    QTemporaryDir dir;
    // Takes the path by value, so the replacement works on a copy. With the folder /tmp/t,
    // "@/home" becomes /tmp/t/home.
    const auto place = [&dir](QString path) { return path.replace(u'@', dir.path()); };
    // Both variables hold until the function returns, so the second fixture below looks in the
    // same place as the first.
    const ScopedVariable xdgVariable("XDG_CONFIG_HOME", xdg.isNull() ? xdg : place(xdg));
    const ScopedVariable homeVariable("HOME", home.isNull() ? home : place(home));
    QCOMPARE(config::FilePath(), place(file));
    // The folder may already exist on this machine, so the test compares before and after instead
    // of demanding that it be absent.
    const bool rootConfigBefore = QFileInfo::exists(QStringLiteral("/.config/sonvale"));
    {
        // The block destroys the first window before the second is built, so the zoom of 150 can
        // only come back through the stored settings.
        AppFixture app;
        app.window->view().SetZoom(150);
        app.window->close();
    }
    if (file.isEmpty()) {
        QVERIFY(config::Open() == nullptr);
        // Nothing was kept, so the fallback 100 passed here comes back and not the 150 set above.
        QCOMPARE(config::Value(config::kZoom, 100).toInt(), 100);
        QCOMPARE(QFileInfo::exists(QStringLiteral("/.config/sonvale")), rootConfigBefore);
        return;
    }
    QVERIFY(QFileInfo::exists(place(file)));
    AppFixture again;
    QCOMPARE(again.window->view().zoom(), 150);
}

void StartupTest::storedZoom_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("zoom");
    QTest::newRow("a step") << "300" << 300;
    // Readable numbers outside the range go to the nearest end: 10 becomes 50 and 1000 becomes
    // 400.
    QTest::newRow("below the smallest") << "10" << 50;
    QTest::newRow("above the largest") << "1000" << 400;
    QTest::newRow("not a number") << "groß" << 100;
    QTest::newRow("empty") << "" << 100;
    // Twenty digits do not fit a 64-bit integer, so this counts as unreadable and gives 100, not
    // the upper end 400.
    QTest::newRow("too large a number") << "99999999999999999999" << 100;
}

// A zoom in the settings that cannot be read is the actual size.
void StartupTest::storedZoom() {
    QFETCH(QString, stored);
    QFETCH(int, zoom);
    // Stored before the fixture exists, because the window takes up its zoom as it starts.
    config::Open()->setValue(QString::fromLatin1(config::kZoom), stored);
    AppFixture app;
    QCOMPARE(app.window->view().zoom(), zoom);
}

void StartupTest::oldSettingsMoveOver_data() {
    QTest::addColumn<int>("newZoom");  // in the new file already; 0: no new file
    QTest::addColumn<int>("zoom");     // after the move
    // Without a new file the old zoom of 150 is taken over; in the next row the 200 already stored
    // wins over it.
    QTest::newRow("first start") << 0 << 150;
    QTest::newRow("new file already there") << 200 << 200;
}

// A settings file at the older place is read once and moved, so the recent
// files and the zoom are not lost; what the new file already holds stays.
void StartupTest::oldSettingsMoveOver() {
    QFETCH(int, newZoom);
    QFETCH(int, zoom);
    QTemporaryDir dir;
    const ScopedVariable xdgVariable("XDG_CONFIG_HOME", dir.path());
    const QString oldFolder = dir.filePath(QStringLiteral("应用程序向导生成的本地应用程序"));
    const QString oldFile = oldFolder + QStringLiteral("/Sonvale.conf");
    const QString recent = dir.filePath(QStringLiteral("曲子"));
    {
        // QSettings writes its file at the latest when it is destroyed, so the block must end
        // before the file is looked for.
        QSettings old(oldFile, QSettings::IniFormat);
        old.setValue(QStringLiteral("Recent File List/File1"), recent);
        old.setValue(QString::fromLatin1(config::kZoom), 150);
        // Neither row puts this key in the new file. Finding 2 afterwards shows that missing keys
        // are filled in from the old file even where the zoom is not.
        old.setValue(QString::fromLatin1(config::kPreviewPages), 2);
    }
    QVERIFY(QFileInfo::exists(oldFile));
    if (newZoom != 0) {
        config::Open()->setValue(QString::fromLatin1(config::kZoom), newZoom);
    }

    // At start-up, before anything reads them.
    ConfigureApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    QVERIFY(!QFileInfo::exists(oldFile));
    QVERIFY(!QFileInfo::exists(oldFolder));
    QCOMPARE(config::Value(config::kZoom).toInt(), zoom);
    QCOMPARE(config::Value(config::kPreviewPages).toInt(), 2);
    // Once moved, there is nothing more to move.
    config::MoveOldSettings();
    QCOMPARE(config::Value(config::kZoom).toInt(), zoom);

    AppFixture app;
    QCOMPARE(app.window->view().zoom(), zoom);
    QCOMPARE(app.window->recentFiles().files(), QStringList{recent});
}

int main(int argc, char** argv) {
    QTemporaryDir config;
    // Set before the application is configured, so the tests read and write settings in a
    // temporary folder and not in the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    ConfigureApplication(app);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StartupTest.moc"
