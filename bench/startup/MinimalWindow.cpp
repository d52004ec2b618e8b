// The yardstick for the application's start: a Qt window with a menu, a
// toolbar, a combo and a line of Chinese text, shown as the application shows
// its own (filling the screen).

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("文件"));
    file->addAction(QStringLiteral("新建"));
    file->addAction(QStringLiteral("打开"));
    file->addAction(QStringLiteral("退出"), &app, &QApplication::quit);
    window.menuBar()->addMenu(QStringLiteral("帮助"))->addAction(QStringLiteral("关于"));
    QToolBar* tools = window.addToolBar(QStringLiteral("工具"));
    tools->addAction(QStringLiteral("作曲"));
    tools->addAction(QStringLiteral("暂停"));
    auto* central = new QWidget(&window);
    auto* layout = new QVBoxLayout(central);
    auto* combo = new QComboBox(central);
    combo->addItems(
        {QStringLiteral("五言绝句"), QStringLiteral("七言绝句"), QStringLiteral("随机")});
    layout->addWidget(combo);
    layout->addWidget(new QLabel(QStringLiteral("床前明月光，疑是地上霜。"), central));
    layout->addStretch();
    window.setCentralWidget(central);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        window.setGeometry(screen->availableGeometry());
    }
    window.showMaximized();
    return QApplication::exec();
}
