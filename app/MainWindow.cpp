#include "app/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

#include "app/AppSettings.h"
#include "app/ControlPanel.h"
#include "app/LockKeyIndicators.h"
#include "app/NotationWidget.h"
#include "app/OnlineHelp.h"
#include "app/RecentFiles.h"
#include "app/Version.h"
#include "app/Zoom.h"
#include "help/Icons.h"

namespace sonvale {
namespace {

QKeySequence Keys(QKeyCombination combination) {
    return QKeySequence(combination);
}

}  // namespace

MainWindow::MainWindow(const DocumentSetup& setup, QWidget* parent)
    : QMainWindow(parent),
      document_(setup, relay_),
      helpHost_(QString::fromLatin1(kDefaultHelpHost)),
      soundfont_(setup.soundfont) {
    setWindowTitle(QStringLiteral("吟律坊%1").arg(QLatin1String(version::kShort)));
    setWindowIcon(help::ApplicationIcon());
    view_ = new NotationWidget(document_, this);
    setCentralWidget(view_->MakeScrollArea(this));
    recentFiles_ = new RecentFiles(this);
    createActions();
    createMenus();
    createToolBar();
    createControlPanel();
    createStatusBar();
    createZoomCommands();
    readSettings();
    connect(&relay_, &PieceReadyRelay::pieceReady, this, &MainWindow::OnPieceReady,
            Qt::QueuedConnection);
    connect(
        &relay_, &PieceReadyRelay::noteStarted, view_,
        [this](int section, int line, int slot) {
            view_->FollowNote(NotePlace{section, line, slot});
        },
        Qt::QueuedConnection);
}

MainWindow::~MainWindow() = default;

QAction* MainWindow::AddAction(const QString& text, const char* prompt, const char* icon) {
    auto* action = new QAction(text, this);
    const QStringList parts = QString::fromUtf8(prompt).split(QLatin1Char('\n'));
    action->setStatusTip(parts.front());
    action->setToolTip(parts.back());
    if (icon != nullptr) {
        action->setIcon(help::ThemeIcon(QLatin1String(icon)));
    }
    return action;
}

void MainWindow::createActions() {
    MainWindowActions& a = actions_;
    a.newFile = AddAction(QStringLiteral("新建(&N)"), "创建新文档\n新建", "document-new");
    a.newFile->setShortcut(Keys(Qt::CTRL | Qt::Key_N));
    connect(a.newFile, &QAction::triggered, this, &MainWindow::OnFileNew);

    a.open = AddAction(QStringLiteral("打开(&O)..."), "打开现有文档\n打开", "document-open");
    a.open->setShortcut(Keys(Qt::CTRL | Qt::Key_O));
    connect(a.open, &QAction::triggered, this, &MainWindow::OnFileOpen);

    a.save = AddAction(QStringLiteral("保存(&S)"), "保存活动文档\n保存", "document-save");
    a.save->setShortcut(Keys(Qt::CTRL | Qt::Key_S));
    connect(a.save, &QAction::triggered, this, &MainWindow::OnFileSave);

    a.saveAs = AddAction(QStringLiteral("另存为(&A)..."), "用新名称保存活动文档\n另存为");
    connect(a.saveAs, &QAction::triggered, this, &MainWindow::OnFileSaveAs);

    a.exportMidi =
        AddAction(QStringLiteral("导出 MIDI(&M)..."), "将乐曲导出为标准 MIDI 文件\n导出 MIDI");
    connect(a.exportMidi, &QAction::triggered, this, &MainWindow::OnExportMidi);
    a.exportAudio =
        AddAction(QStringLiteral("导出音频(&W)..."), "将乐曲渲染为 WAV 音频文件\n导出音频");
    connect(a.exportAudio, &QAction::triggered, this, &MainWindow::OnExportAudio);
    a.exportPdf =
        AddAction(QStringLiteral("导出 PDF(&D)..."), "将乐谱按页排版并导出为 PDF 文件\n导出 PDF");
    connect(a.exportPdf, &QAction::triggered, this, &MainWindow::OnExportPdf);
    a.exportMusicXml = AddAction(QStringLiteral("导出 MusicXML(&X)..."),
                                 "将乐曲导出为打谱软件可打开的 MusicXML 文件\n导出 MusicXML");
    connect(a.exportMusicXml, &QAction::triggered, this, &MainWindow::OnExportMusicXml);

    a.print = AddAction(QStringLiteral("打印(&P)..."), "打印活动文档\n打印", "document-print");
    a.print->setShortcut(Keys(Qt::CTRL | Qt::Key_P));
    connect(a.print, &QAction::triggered, this, &MainWindow::OnFilePrint);

    a.printPreview = AddAction(QStringLiteral("打印预览(&V)"), "显示整页\n打印预览");
    connect(a.printPreview, &QAction::triggered, this, &MainWindow::OnFilePrintPreview);

    a.printSetup =
        AddAction(QStringLiteral("打印设置(&R)..."), "更改打印机选项和打印选项\n打印设置");
    connect(a.printSetup, &QAction::triggered, this, &MainWindow::OnFilePrintSetup);

    a.exit = AddAction(QStringLiteral("退出(&X)"), "退出应用程序；提示保存文档\n退出");
    connect(a.exit, &QAction::triggered, this, &QWidget::close);

    a.undo = AddAction(QStringLiteral("撤消(&U)"), "撤消上一操作\n撤消");
    a.undo->setShortcuts({Keys(Qt::CTRL | Qt::Key_Z), Keys(Qt::ALT | Qt::Key_Backspace)});
    a.cut = AddAction(QStringLiteral("剪切(&T)"), "剪切所选内容，将其放入剪贴板\n剪切", "edit-cut");
    a.cut->setShortcuts({Keys(Qt::CTRL | Qt::Key_X), Keys(Qt::SHIFT | Qt::Key_Delete)});
    a.copy =
        AddAction(QStringLiteral("复制(&C)"), "复制所选内容，将其放入剪贴板\n复制", "edit-copy");
    a.copy->setShortcuts({Keys(Qt::CTRL | Qt::Key_C), Keys(Qt::CTRL | Qt::Key_Insert)});
    a.paste = AddAction(QStringLiteral("粘贴(&P)"), "插入剪贴板内容\n粘贴", "edit-paste");
    a.paste->setShortcuts({Keys(Qt::CTRL | Qt::Key_V), Keys(Qt::SHIFT | Qt::Key_Insert)});
    for (QAction* edit : {a.undo, a.cut, a.copy, a.paste}) {
        edit->setEnabled(false);
    }

    a.nextPane = AddAction(QString(), "切换到下一个窗格\n下一窗格");
    a.nextPane->setShortcut(QKeySequence(Qt::Key_F6));
    a.previousPane = AddAction(QString(), "切换回上一个窗格\n上一窗格");
    a.previousPane->setShortcut(Keys(Qt::SHIFT | Qt::Key_F6));
    addAction(a.nextPane);
    addAction(a.previousPane);

    a.about = AddAction(QStringLiteral("关于 Sonvale(&A)..."),
                        "显示程序信息、版本号和版权信息\n关于", "help-about");
    connect(a.about, &QAction::triggered, this, &MainWindow::OnAbout);

    a.guide = AddAction(QStringLiteral("使用指南(&G)"), "打开吟律坊使用指南\n使用指南");
    a.guide->setShortcut(QKeySequence(Qt::Key_F1));
    connect(a.guide, &QAction::triggered, this, [this] { OnHelpGuide(); });

    // The bars' toggles; the toolbar's is its own view action (createToolBar).
    a.toggleStatusBar = AddAction(QStringLiteral("状态栏(&S)"), "显示或隐藏状态栏\n切换状态栏");
    a.toggleStatusBar->setCheckable(true);
    a.toggleStatusBar->setChecked(true);

    connect(recentFiles_, &RecentFiles::openRequested, this, [this](const QString& path) {
        if (!OpenDocumentFile(path) && !QFileInfo::exists(path)) {
            recentFiles_->Remove(path);
        }
    });
}

void MainWindow::createMenus() {
    const MainWindowActions& a = actions_;
    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->addActions({a.newFile, a.open, a.save, a.saveAs, a.exportMidi, a.exportAudio, a.exportPdf,
                      a.exportMusicXml});
    file->addSeparator();
    file->addActions({a.print, a.printPreview, a.printSetup});
    file->addSeparator();
    recentFiles_->AddTo(*file);
    file->addSeparator();
    file->addAction(a.exit);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    edit->addAction(a.undo);
    edit->addSeparator();
    edit->addActions({a.cut, a.copy, a.paste});

    QMenu* view = menuBar()->addMenu(QStringLiteral("视图(&V)"));
    view->setObjectName(QStringLiteral("viewMenu"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->addAction(a.guide);
    help->addSeparator();
    help->addAction(a.about);
}

void MainWindow::createToolBar() {
    const MainWindowActions& a = actions_;
    toolBar_ = addToolBar(QStringLiteral("工具栏"));
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->addActions({a.newFile, a.open, a.save});
    toolBar_->addSeparator();
    toolBar_->addActions({a.cut, a.copy, a.paste});
    toolBar_->addSeparator();
    toolBar_->addActions({a.print, a.about});

    actions_.toggleToolBar = toolBar_->toggleViewAction();
    actions_.toggleToolBar->setText(QStringLiteral("工具栏(&T)"));
    actions_.toggleToolBar->setStatusTip(QStringLiteral("显示或隐藏工具栏"));
    findChild<QMenu*>(QStringLiteral("viewMenu"))->addAction(actions_.toggleToolBar);
}

void MainWindow::createControlPanel() {
    addToolBarBreak();
    controlPanel_ = new ControlPanel(this);
    addToolBar(controlPanel_);
    controlPanel_->FillControlPanel();
    connect(controlPanel_, &ControlPanel::composeClicked, &document_, &Document::OnCompose);
    connect(controlPanel_, &ControlPanel::pauseClicked, &document_, &Document::OnPause);
    connect(controlPanel_, &ControlPanel::loopToggled, &document_, &Document::OnLoopToggle);
    connect(controlPanel_, &ControlPanel::tempoPicked, &document_, &Document::OnTempoChanged);
    connect(controlPanel_, &ControlPanel::rhythmPicked, &document_, &Document::OnRhythmChanged);
    connect(controlPanel_, &ControlPanel::saveNotationClicked, view_,
            &NotationWidget::OnSaveNotation);
    connect(controlPanel_, &ControlPanel::onlineHelpClicked, this,
            &MainWindow::OnOnlineHelpRequested);
}

void MainWindow::createStatusBar() {
    // The idle text; a prompt shown while hovering covers it for the moment.
    auto* ready = new QLabel(QStringLiteral("就绪"), statusBar());
    ready->setObjectName(QStringLiteral("readyLabel"));
    statusBar()->addWidget(ready, 1);
    new LockKeyIndicators(*statusBar());
    connect(actions_.toggleStatusBar, &QAction::toggled, statusBar(), &QWidget::setVisible);
    findChild<QMenu*>(QStringLiteral("viewMenu"))->addAction(actions_.toggleStatusBar);
}

void MainWindow::createZoomCommands() {
    MainWindowActions& a = actions_;
    a.zoomIn = AddAction(QStringLiteral("放大(&I)"), "放大简谱\n放大");
    a.zoomIn->setShortcuts({Keys(Qt::CTRL | Qt::Key_Equal), QKeySequence(QKeySequence::ZoomIn)});
    connect(a.zoomIn, &QAction::triggered, view_, &NotationWidget::ZoomIn);
    a.zoomOut = AddAction(QStringLiteral("缩小(&O)"), "缩小简谱\n缩小");
    a.zoomOut->setShortcut(Keys(Qt::CTRL | Qt::Key_Minus));
    connect(a.zoomOut, &QAction::triggered, view_, &NotationWidget::ZoomOut);
    a.zoomReset = AddAction(QStringLiteral("实际大小(&A)"), "按实际大小显示简谱\n实际大小");
    a.zoomReset->setShortcut(Keys(Qt::CTRL | Qt::Key_0));
    connect(a.zoomReset, &QAction::triggered, view_, &NotationWidget::ResetZoom);
    // Each limit disables the way past it.
    const auto enable = [&a](int percent) {
        a.zoomIn->setEnabled(percent < zoom::kMaximum);
        a.zoomOut->setEnabled(percent > zoom::kMinimum);
    };
    connect(view_, &NotationWidget::zoomChanged, this, enable);
    enable(view_->zoom());

    QMenu* view = findChild<QMenu*>(QStringLiteral("viewMenu"));
    view->addSeparator();
    view->addActions({a.zoomIn, a.zoomOut, a.zoomReset});
}

void MainWindow::OnPieceReady() {
    view_->FollowNote(std::nullopt);
    document_.NotifyChanged();
}

void MainWindow::readSettings() {
    recentFiles_->Load();
    const QSettings settings(settings::Organisation(), settings::Application());
    previewPages_ = settings.value(QString::fromLatin1(settings::kPreviewPages), 1).toInt();
    view_->SetZoom(settings.value(QString::fromLatin1(settings::kZoom), zoom::kActual).toInt());
}

void MainWindow::writeSettings() const {
    recentFiles_->Save();
    QSettings settings(settings::Organisation(), settings::Application());
    settings.setValue(QString::fromLatin1(settings::kPreviewPages), previewPages_);
    settings.setValue(QString::fromLatin1(settings::kZoom), view_->zoom());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The document is never modified, so there is nothing to ask.
    writeSettings();
    event->accept();
}

}  // namespace sonvale
