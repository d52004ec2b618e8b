// The window's start-up and file opening as the user meets them: the command
// line's errors, multi-piece files.
#include <QFile>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include "app/CommandLine.h"
#include "app/ConfigFile.h"
#include "app/FileCommands.h"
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

QByteArray Piece(std::int32_t form, std::int64_t clock) {
    SeedSource seeds([clock] { return clock; });
    Song song;
    GeneratePiece(song, form, seeds);
    const std::vector<std::uint8_t> bytes = EncodeSong(song);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

std::vector<std::uint8_t> Saved(SharedSong& song) {
    return song.Read([](const Song& s) { return EncodeSong(s); });
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { QSettings(config::Organisation(), config::Application()).clear(); }
    void cleanup() { test::StopModalWatchers(); }

    void commandLineErrorsAreChinese_data();
    void commandLineErrorsAreChinese();
    void severalPiecesOpenTheFirst_data();
    void severalPiecesOpenTheFirst();
    void qtMessages_data();
    void qtMessages();
};

void StartupTest::qtMessages_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("line");  // empty: kept off stderr
    QTest::newRow("runtime dir") << int(QtWarningMsg)
                                 << "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to "
                                    "'/tmp/runtime-root'"
                                 << QString();
    QTest::newRow("debug") << int(QtDebugMsg) << "anything" << QString();
    QTest::newRow("info") << int(QtInfoMsg) << "anything" << QString();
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
    QCOMPARE(QtMessageLine(static_cast<QtMsgType>(type), message, "sonvale", shown),
             !line.isEmpty());
    if (!line.isEmpty()) {
        QCOMPARE(shown, line);
    }
}

void StartupTest::commandLineErrorsAreChinese_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");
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
    QVERIFY(!ParseCommandLine(QStringList{"sonvale"} + arguments, line, error));
    QVERIFY2(error.contains(says), qPrintable(error));
    // Nothing left in English: no run of three Latin letters outside the options.
    QString words = error;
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
    QTest::newRow("two pieces") << first + second << true << "共有 2 首曲子";
    QTest::newRow("three pieces") << first + second + second << true << "共有 3 首曲子";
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
        QVERIFY(Saved(app.song) == before);
    }
    const QString message = app.window->statusBar()->currentMessage();
    QVERIFY2(status.isEmpty() ? message.isEmpty() : message.contains(status), qPrintable(message));
}

int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    ConfigureApplication(app);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StartupTest.moc"
