/*
 * Builds the main window around the song view and turns menu, toolbar and control-panel actions
 * into calls on the document and the view. The constructor's order matters: the view exists before
 * panel buttons connect to it, actions exist before menus and toolbars look them up by id, and the
 * View menu exists before its toggles are added. Opening and saving go through OpenDocumentFile
 * and saveTo, which also keep the recent-file list. The list and the preview layout are restored
 * by readSettings and written back when the window closes. The document pointer may be null, so
 * command handlers test it before use.
 */
#include "app/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <span>

#include "app/AppSettings.h"
#include "app/CSonvaleApp.h"
#include "app/CSonvaleDoc.h"
#include "app/CSonvaleView.h"
#include "app/KeyLocks.h"

namespace sonvale {
namespace {

using namespace res;

const char* const kTitle = "吟律坊1.0";
// Dynamic property under which an action carries its command id; action() searches by it.
const char* const kCommandIdProperty = "commandId";
// Set on the panel's combo boxes, check box and buttons. Reading the combo texts goes through
// combos_ instead.
const char* const kControlIdProperty = "controlId";
constexpr int kLockPollMs = 250;
constexpr int kComboWidth = 96;
constexpr int kProgressSteps = 1000;
// An export that is expected to end sooner than this shows no progress dialog.
constexpr int kProgressDelayMs = 500;

// The status-bar prompt and the tool tip of a command, split at "\n".
struct CommandPrompt {
    int id;
    const char* text;
};

// Searched from the top by PromptOf. The rows for the toolbar and status-bar toggles must stay,
// because their callers take the first part without checking for an empty list.
constexpr CommandPrompt kPrompts[] = {
    {ID_FILE_NEW, "创建新文档\n新建"},
    {ID_FILE_OPEN, "打开现有文档\n打开"},
    {ID_FILE_SAVE, "保存活动文档\n保存"},
    {ID_FILE_SAVE_AS, "用新名称保存活动文档\n另存为"},
    {ID_FILE_EXPORT_MIDI, "将乐曲导出为标准 MIDI 文件\n导出 MIDI"},
    {ID_FILE_EXPORT_AUDIO, "将乐曲渲染为 WAV 音频文件\n导出音频"},
    {ID_FILE_PRINT_SETUP, "更改打印机选项和打印选项\n打印设置"},
    {ID_FILE_PRINT, "打印活动文档\n打印"},
    {ID_FILE_PRINT_PREVIEW, "显示整页\n打印预览"},
    {ID_EDIT_COPY, "复制所选内容，将其放入剪贴板\n复制"},
    {ID_EDIT_CUT, "剪切所选内容，将其放入剪贴板\n剪切"},
    {ID_EDIT_PASTE, "插入剪贴板内容\n粘贴"},
    {ID_EDIT_UNDO, "撤消上一操作\n撤消"},
    {ID_APP_ABOUT, "显示程序信息、版本号和版权信息\n关于"},
    {ID_APP_EXIT, "退出应用程序；提示保存文档\n退出"},
    {ID_NEXT_PANE, "切换到下一个窗格\n下一窗格"},
    {ID_PREV_PANE, "切换回上一个窗格\n上一窗格"},
    {ID_VIEW_TOOLBAR, "显示或隐藏工具栏\n切换工具栏"},
    {ID_VIEW_STATUS_BAR, "显示或隐藏状态栏\n切换状态栏"},
};

const char* const kRecentPrompt = "打开此文档";

// A combo box of the control panel: its control id, items and the item
// selected at start. Listed in the order in which the panel is filled.
struct PanelCombo {
    int controlId;
    std::span<const ComboItem> items;
    // Index from zero: the 2 given for the instrument box selects its third item.
    std::size_t initialSelection;
};

constexpr int kTempoComboId = 1010;
constexpr int kKeyComboId = 1015;
constexpr int kInstrumentComboId = 1014;
constexpr int kFormComboId = 1013;
constexpr int kRhythmComboId = 1009;
constexpr int kModeComboId = 1008;  // created disabled; always shows its first item

// A row's position here is also the slot of its box in combos_, so FillControlPanel and panelTexts
// can use one index for both.
constexpr std::array<PanelCombo, 6> kPanelCombos = {{
    {kTempoComboId, kTempoItems, 0},
    {kKeyComboId, kKeyItems, 0},
    {kInstrumentComboId, kInstrumentItems, 2},
    {kFormComboId, kFormItems, 0},
    {kRhythmComboId, kRhythmItems, 0},
    {kModeComboId, kModeItems, 0},
}};

// Returns the status-bar text first and the tool tip second, or an empty list for an id without a
// row, as with the recent-file commands.
QStringList PromptOf(int id) {
    for (const CommandPrompt& prompt : kPrompts) {
        if (prompt.id == id) {
            return QString::fromUtf8(prompt.text).split(QLatin1Char('\n'));
        }
    }
    return {};
}

// Title of the message boxes; the window itself bears kTitle.
QString Caption() {
    return QStringLiteral("Sonvale");
}

QString AllFilesFilter() {
    return QStringLiteral("所有文件 (*)");
}

}  // namespace

// The combo boxes made here stay empty until FillControlPanel is called.
CMainFrame::CMainFrame(CSonvaleDoc* document, QWidget* parent)
    : QMainWindow(parent), document_(document) {
    setWindowTitle(QString::fromUtf8(kTitle));
    view_ = new CSonvaleView(document_, this);
    setCentralWidget(view_);
    createActions();
    createMenus();
    createToolBars();
    createControlPanel();
    createStatusBar();
    readSettings();
    if (document_ != nullptr) {
        // Queued, so the views are updated later from the window's event loop and not inside the
        // emitting call, which matters if the signal comes from another thread.
        connect(&document_->relay(), &PieceReadyRelay::pieceReady, this, &CMainFrame::OnPieceReady,
                Qt::QueuedConnection);
    }
}

CMainFrame::~CMainFrame() = default;

// Creates an action owned by the window and tags it with its id, so that action() can find it
// later. It is not yet in any menu or toolbar, and connecting it is left to the caller. Status tip
// and tool tip come from kPrompts: for the open command, the part before the line break goes to
// the status bar and the short name after it to the tool tip.
QAction* CMainFrame::addCommand(int commandId, const QString& text, const QString& iconName) {
    auto* action = new QAction(text, this);
    action->setProperty(kCommandIdProperty, commandId);
    const QStringList prompt = PromptOf(commandId);
    if (!prompt.isEmpty()) {
        action->setStatusTip(prompt.front());
        action->setToolTip(prompt.size() > 1 ? prompt.back() : prompt.front());
    }
    // An empty name means no icon, as for Save As or Undo.
    if (!iconName.isEmpty()) {
        action->setIcon(QIcon(QStringLiteral(":/toolbar/%1.png").arg(iconName)));
    }
    return action;
}

// Searches the window's descendants and returns the first match, or null. An action without the
// property reads as id 0, so 0 cannot serve as a command id; createToolBars uses it to mark
// separators.
QAction* CMainFrame::action(int commandId) const {
    for (QAction* candidate : findChildren<QAction*>()) {
        if (candidate->property(kCommandIdProperty).toInt() == commandId) {
            return candidate;
        }
    }
    return nullptr;
}

// Creates the commands and connects those that have a handler. createMenus and createToolBars
// fetch them by id afterwards, so a command placed there has to be created here first.
void CMainFrame::createActions() {
    const auto key = [](QKeyCombination combination) { return QKeySequence(combination); };

    QAction* newAction = addCommand(ID_FILE_NEW, QStringLiteral("新建(&N)"), QStringLiteral("new"));
    newAction->setShortcut(key(Qt::CTRL | Qt::Key_N));
    connect(newAction, &QAction::triggered, this, &CMainFrame::OnFileNew);

    QAction* open = addCommand(ID_FILE_OPEN, QStringLiteral("打开(&O)..."), QStringLiteral("open"));
    open->setShortcut(key(Qt::CTRL | Qt::Key_O));
    connect(open, &QAction::triggered, this, &CMainFrame::OnFileOpen);

    QAction* save = addCommand(ID_FILE_SAVE, QStringLiteral("保存(&S)"), QStringLiteral("save"));
    save->setShortcut(key(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, &CMainFrame::OnFileSave);

    QAction* saveAs = addCommand(ID_FILE_SAVE_AS, QStringLiteral("另存为(&A)..."));
    connect(saveAs, &QAction::triggered, this, &CMainFrame::OnFileSaveAs);

    QAction* exportMidi = addCommand(ID_FILE_EXPORT_MIDI, QStringLiteral("导出 MIDI(&M)..."));
    connect(exportMidi, &QAction::triggered, this, &CMainFrame::OnExportMidi);
    QAction* exportAudio = addCommand(ID_FILE_EXPORT_AUDIO, QStringLiteral("导出音频(&W)..."));
    connect(exportAudio, &QAction::triggered, this, &CMainFrame::OnExportAudio);

    QAction* print =
        addCommand(ID_FILE_PRINT, QStringLiteral("打印(&P)..."), QStringLiteral("print"));
    print->setShortcut(key(Qt::CTRL | Qt::Key_P));
    connect(print, &QAction::triggered, this, &CMainFrame::OnFilePrint);

    QAction* preview = addCommand(ID_FILE_PRINT_PREVIEW, QStringLiteral("打印预览(&V)"));
    connect(preview, &QAction::triggered, this, &CMainFrame::OnFilePrintPreview);

    QAction* setup = addCommand(ID_FILE_PRINT_SETUP, QStringLiteral("打印设置(&R)..."));
    connect(setup, &QAction::triggered, this, &CMainFrame::OnFilePrintSetup);

    // Stands in the File menu while the recent list is empty; updateRecentFileActions hides it
    // once there is an entry.
    recentPlaceholder_ = new QAction(QStringLiteral("最近的文件"), this);
    recentPlaceholder_->setEnabled(false);
    // The entries are created once, hidden and without text. Each handler remembers its position
    // and not a path, so updateRecentFileActions can retitle them freely without connecting
    // anything again.
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* recent = addCommand(ID_FILE_MRU_FIRST + i, QString());
        recent->setStatusTip(QString::fromUtf8(kRecentPrompt));
        recent->setVisible(false);
        connect(recent, &QAction::triggered, this, [this, i] { openRecentFile(i); });
        recentActions_[static_cast<std::size_t>(i)] = recent;
    }

    QAction* exit = addCommand(ID_APP_EXIT, QStringLiteral("退出(&X)"));
    // Goes through close, so that leaving by the menu also reaches closeEvent and saves the
    // settings.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    // The Edit commands have no handler anywhere: shown, never enabled.
    struct EditCommand {
        int id;
        const char* text;
        const char* icon;
        QKeyCombination keys[2];
    };
    const EditCommand edits[] = {
        {ID_EDIT_UNDO, "撤消(&U)", "", {Qt::CTRL | Qt::Key_Z, Qt::ALT | Qt::Key_Backspace}},
        {ID_EDIT_CUT, "剪切(&T)", "cut", {Qt::CTRL | Qt::Key_X, Qt::SHIFT | Qt::Key_Delete}},
        {ID_EDIT_COPY, "复制(&C)", "copy", {Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_Insert}},
        {ID_EDIT_PASTE, "粘贴(&P)", "paste", {Qt::CTRL | Qt::Key_V, Qt::SHIFT | Qt::Key_Insert}},
    };
    for (const EditCommand& edit : edits) {
        QAction* action =
            addCommand(edit.id, QString::fromUtf8(edit.text), QString::fromUtf8(edit.icon));
        // Two shortcuts per command: the Ctrl one and an alternative such as Shift+Delete for Cut.
        action->setShortcuts({key(edit.keys[0]), key(edit.keys[1])});
        action->setEnabled(false);
    }

    // The view is never split, so switching panes has nowhere to go.
    const std::pair<int, QKeySequence> panes[] = {
        {ID_NEXT_PANE, QKeySequence(Qt::Key_F6)},
        {ID_PREV_PANE, key(Qt::SHIFT | Qt::Key_F6)},
    };
    for (const auto& [id, keys] : panes) {
        QAction* pane = addCommand(id, QString());
        pane->setShortcut(keys);
        // These actions are in no menu or toolbar. Qt activates a shortcut only for an action that
        // belongs to a widget, so they are added to the window itself.
        addAction(pane);
    }

    QAction* about =
        addCommand(ID_APP_ABOUT, QStringLiteral("关于 Sonvale(&A)..."), QStringLiteral("about"));
    connect(about, &QAction::triggered, this, [this] { CSonvaleApp::OnAppAbout(this); });
}

void CMainFrame::createMenus() {
    fileMenu_ = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    fileMenu_->addAction(action(ID_FILE_NEW));
    fileMenu_->addAction(action(ID_FILE_OPEN));
    fileMenu_->addAction(action(ID_FILE_SAVE));
    fileMenu_->addAction(action(ID_FILE_SAVE_AS));
    fileMenu_->addAction(action(ID_FILE_EXPORT_MIDI));
    fileMenu_->addAction(action(ID_FILE_EXPORT_AUDIO));
    fileMenu_->addSeparator();
    fileMenu_->addAction(action(ID_FILE_PRINT));
    fileMenu_->addAction(action(ID_FILE_PRINT_PREVIEW));
    fileMenu_->addAction(action(ID_FILE_PRINT_SETUP));
    fileMenu_->addSeparator();
    fileMenu_->addAction(recentPlaceholder_);
    // All entries go in at once, hidden or not; later changes to the list only alter their text
    // and visibility.
    for (QAction* recent : recentActions_) {
        fileMenu_->addAction(recent);
    }
    fileMenu_->addSeparator();
    fileMenu_->addAction(action(ID_APP_EXIT));

    QMenu* edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    edit->addAction(action(ID_EDIT_UNDO));
    edit->addSeparator();
    edit->addAction(action(ID_EDIT_CUT));
    edit->addAction(action(ID_EDIT_COPY));
    edit->addAction(action(ID_EDIT_PASTE));

    // Filled by createToolBars and createStatusBar with their toggles.
    menuBar()->addMenu(QStringLiteral("视图(&V)"))->setObjectName(QStringLiteral("viewMenu"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->addAction(action(ID_APP_ABOUT));
}

// Needs createActions for the buttons and createMenus for the View menu, which is looked up by
// object name and used without a null check.
void CMainFrame::createToolBars() {
    toolBar_ = addToolBar(QStringLiteral("工具栏"));
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setIconSize(QSize(16, 15));
    // A 0 in this list stands for a separator.
    for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY,
                   ID_EDIT_PASTE, 0, ID_FILE_PRINT, ID_APP_ABOUT}) {
        if (id == 0) {
            toolBar_->addSeparator();
        } else {
            toolBar_->addAction(action(id));
        }
    }
    // Qt supplies this action and keeps its check mark in step with the toolbar's visibility. It
    // does not come from addCommand, so its id, text and status tip are set by hand.
    QAction* toggle = toolBar_->toggleViewAction();
    toggle->setText(QStringLiteral("工具栏(&T)"));
    toggle->setProperty(kCommandIdProperty, ID_VIEW_TOOLBAR);
    const QStringList prompt = PromptOf(ID_VIEW_TOOLBAR);
    toggle->setStatusTip(prompt.front());
    findChild<QMenu*>(QStringLiteral("viewMenu"))->addAction(toggle);
}

// Builds the second toolbar row: the combo boxes, the loop box and the buttons. The document
// handlers are wrapped in lambdas that do nothing without a document, while the last two buttons
// connect straight to the view, which must therefore exist already.
void CMainFrame::createControlPanel() {
    // Starts a new row, so the panel sits below the toolbar and not beside it.
    addToolBarBreak();
    controlPanel_ = addToolBar(QStringLiteral("控制台"));
    controlPanel_->setObjectName(QStringLiteral("controlPanel"));
    // Only the toolbar has a View toggle; the panel is always there.
    controlPanel_->toggleViewAction()->setVisible(false);
    // Without this, a right click on the panel would reach the main window's own menu for showing
    // and hiding toolbars.
    controlPanel_->setContextMenuPolicy(Qt::PreventContextMenu);

    auto* caption = new QLabel(QStringLiteral("控制台"), controlPanel_);
    caption->setContentsMargins(4, 0, 12, 0);
    controlPanel_->addWidget(caption);

    // Left to right on the panel; the fill order is kPanelCombos'.
    const int panelOrder[] = {kModeComboId,  kKeyComboId,  kRhythmComboId,
                              kTempoComboId, kFormComboId, kInstrumentComboId};
    // Parallel to panelOrder: position i names the box whose id is panelOrder[i]. The lookups
    // after the loop depend on these names.
    const char* const names[] = {"modeCombo",  "keyCombo",  "rhythmCombo",
                                 "tempoCombo", "formCombo", "instrumentCombo"};
    for (std::size_t i = 0; i < std::size(panelOrder); ++i) {
        auto* combo = new QComboBox(controlPanel_);
        combo->setObjectName(QString::fromLatin1(names[i]));
        combo->setProperty(kControlIdProperty, panelOrder[i]);
        combo->setEditable(true);
        // Typed text is kept in the edit field only and never becomes a new list item.
        combo->setInsertPolicy(QComboBox::NoInsert);
        // What the user types is the text, exactly: no completion, no case folding.
        combo->setCompleter(nullptr);
        combo->setMinimumWidth(kComboWidth);
        controlPanel_->addWidget(combo);
        // Finds the table slot for this id, since panel order and table order differ. The tempo
        // box, for example, is fourth on the panel but goes into slot 0, while the mode box comes
        // first and goes into slot 5.
        for (std::size_t slot = 0; slot < kPanelCombos.size(); ++slot) {
            if (kPanelCombos[slot].controlId == panelOrder[i]) {
                combos_[slot] = combo;
            }
        }
    }
    QComboBox* mode = findChild<QComboBox*>(QStringLiteral("modeCombo"));
    mode->setEnabled(false);

    QComboBox* tempo = findChild<QComboBox*>(QStringLiteral("tempoCombo"));
    // The activated signal reports a choice by the user and not one made by setCurrentIndex, so
    // filling the panel sends nothing to the document. Text typed in that matches no item does not
    // raise it either; such text is picked up by panelTexts when composing starts.
    connect(tempo, &QComboBox::activated, this, [this, tempo](int index) {
        if (document_ != nullptr) {
            document_->OnTempoChanged(tempo->itemText(index));
        }
    });
    QComboBox* rhythm = findChild<QComboBox*>(QStringLiteral("rhythmCombo"));
    connect(rhythm, &QComboBox::activated, this, [this, rhythm](int index) {
        if (document_ != nullptr) {
            document_->OnRhythmChanged(rhythm->itemText(index));
        }
    });

    loopCheck_ = new QCheckBox(QStringLiteral("单曲循环"), controlPanel_);
    loopCheck_->setObjectName(QStringLiteral("loopCheck"));
    loopCheck_->setProperty(kControlIdProperty, IDC_LOOP);
    controlPanel_->addWidget(loopCheck_);
    // Uses clicked and not toggled, so setting the box from code would not call back into the
    // document.
    connect(loopCheck_, &QCheckBox::clicked, this, [this](bool checked) {
        if (document_ != nullptr) {
            document_->OnLoopToggle(checked);
        }
    });

    // Returns the new button, so that the caller can connect it in the same statement.
    const auto addButton = [this](int id, const char* name, const char* text) {
        auto* button = new QPushButton(QString::fromUtf8(text), controlPanel_);
        button->setObjectName(QString::fromLatin1(name));
        button->setProperty(kControlIdProperty, id);
        button->setAutoDefault(false);
        controlPanel_->addWidget(button);
        return button;
    };
    connect(addButton(IDC_COMPOSE, "composeButton", "作曲/继续"), &QPushButton::clicked, this,
            [this] {
                if (document_ != nullptr) {
                    // The combo texts are read at the moment of the click, so typed values count
                    // as well as chosen ones.
                    document_->OnCompose(panelTexts());
                }
            });
    connect(addButton(IDC_PAUSE, "pauseButton", "暂停"), &QPushButton::clicked, this, [this] {
        if (document_ != nullptr) {
            document_->OnPause();
        }
    });
    connect(addButton(IDC_SAVE_NOTATION, "saveNotationButton", "保存简谱"), &QPushButton::clicked,
            view_, &CSonvaleView::OnSaveNotation);
    connect(addButton(IDC_ONLINE_HELP, "onlineHelpButton", "在线帮助"), &QPushButton::clicked,
            view_, &CSonvaleView::OnOnlineHelp);
}

// Besides the indicators this adds the status-bar toggle to the View menu, so it too has to run
// after createMenus.
void CMainFrame::createStatusBar() {
    // The idle text; a prompt shown while hovering covers it for the moment.
    readyLabel_ = new QLabel(QStringLiteral("就绪"), statusBar());
    readyLabel_->setObjectName(QStringLiteral("readyLabel"));
    statusBar()->addWidget(readyLabel_, 1);
    const char* const indicators[] = {"CAP", "NUM", "SCRL"};
    for (std::size_t i = 0; i < lockLabels_.size(); ++i) {
        auto* label = new QLabel(statusBar());
        label->setObjectName(QString::fromLatin1(indicators[i]));
        label->setAlignment(Qt::AlignCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Sized for the indicator's own text plus a margin, so the pane keeps its width when
        // updateKeyLocks empties it.
        label->setMinimumWidth(
            label->fontMetrics().horizontalAdvance(QString::fromLatin1(indicators[i])) + 12);
        statusBar()->addPermanentWidget(label);
        lockLabels_[i] = label;
    }
    // The lock states are polled, four times a second.
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, &CMainFrame::updateKeyLocks);
    poll->start(kLockPollMs);
    // Shows the right state at once, before the first tick after 250 ms.
    updateKeyLocks();

    // QStatusBar has no ready-made toggle as a toolbar does, so one is built here. It starts
    // checked to agree with a bar that starts out visible.
    auto* toggle = new QAction(QStringLiteral("状态栏(&S)"), this);
    toggle->setProperty(kCommandIdProperty, ID_VIEW_STATUS_BAR);
    toggle->setCheckable(true);
    toggle->setChecked(true);
    toggle->setStatusTip(PromptOf(ID_VIEW_STATUS_BAR).front());
    connect(toggle, &QAction::toggled, statusBar(), &QWidget::setVisible);
    findChild<QMenu*>(QStringLiteral("viewMenu"))->addAction(toggle);
}

// When the lock state cannot be queried, the optional is empty and all three indicators show as
// off.
void CMainFrame::updateKeyLocks() {
    const std::optional<KeyLocks> locks = QueryKeyLocks();
    const bool on[] = {locks && locks->caps, locks && locks->num, locks && locks->scroll};
    const char* const texts[] = {"CAP", "NUM", "SCRL"};
    for (std::size_t i = 0; i < lockLabels_.size(); ++i) {
        // An indicator that is off shows an empty pane.
        lockLabels_[i]->setText(on[i] ? QString::fromLatin1(texts[i]) : QString());
    }
}

// Refills the boxes from kPanelCombos and selects the starting items. Calling it again discards
// whatever the user had chosen or typed.
void CMainFrame::FillControlPanel() {
    for (std::size_t slot = 0; slot < kPanelCombos.size(); ++slot) {
        QComboBox* combo = combos_[slot];
        // Clearing and refilling changes the current index several times; blocking the signals
        // keeps listeners from seeing those steps.
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (const ComboItem& item : kPanelCombos[slot].items) {
            // The length is passed along with the pointer, so the text need not end in a null
            // character.
            combo->addItem(
                QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size())));
        }
        combo->setCurrentIndex(static_cast<int>(kPanelCombos[slot].initialSelection));
    }
}

// Collects what the boxes show now, as UTF-8. The boxes are editable, so a text may be one that is
// in no item list, or empty; whoever receives it has to cope with that.
PanelTexts CMainFrame::panelTexts() const {
    const auto text = [this](int controlId) {
        for (std::size_t slot = 0; slot < kPanelCombos.size(); ++slot) {
            if (kPanelCombos[slot].controlId == controlId) {
                return combos_[slot]->currentText().toStdString();
            }
        }
        // Reached only for an id that has no row in kPanelCombos.
        return std::string();
    };
    PanelTexts texts;
    texts.tempo = text(kTempoComboId);
    texts.rhythm = text(kRhythmComboId);
    texts.instrument = text(kInstrumentComboId);
    texts.form = text(kFormComboId);
    texts.key = text(kKeyComboId);
    texts.mode = text(kModeComboId);
    return texts;
}

// Runs from the queued pieceReady signal and has the document refresh its views. The result tells
// a direct caller whether there was a document; the signal connection ignores it.
bool CMainFrame::OnPieceReady() {
    CSonvaleDoc* document = GetActiveDocument();
    if (document == nullptr) {
        return false;
    }
    document->UpdateAllViews();
    return true;
}

void CMainFrame::OnFileNew() {
    if (document_ != nullptr) {
        document_->OnNewDocument();
    }
}

void CMainFrame::OnFileOpen() {
    if (document_ == nullptr) {
        return;
    }
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("打开"), QFileInfo(document_->GetPathName()).path(), AllFilesFilter());
    if (!path.isEmpty()) {
        OpenDocumentFile(path);
    }
}

// Shared by the Open dialog and the recent-file entries. On failure it tells the user why and
// returns false, leaving the recent list alone.
bool CMainFrame::OpenDocumentFile(const QString& path) {
    if (document_ == nullptr) {
        return false;
    }
    // Made absolute so that the recent-file entry still leads to the file when the working
    // directory differs in a later run.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QString error;
    if (!document_->OnOpenDocument(absolute, error)) {
        // Both values go in with one arg call, so a path containing something like %2 is not
        // expanded a second time.
        QMessageBox::warning(this, Caption(),
                             QStringLiteral("无法打开文档“%1”。\n%2").arg(absolute, error));
        return false;
    }
    addToRecentFileList(absolute);
    return true;
}

// A document without a path is handed to Save As, so the result is also false when the user
// cancels that dialog.
bool CMainFrame::OnFileSave() {
    if (document_ == nullptr) {
        return false;
    }
    if (document_->GetPathName().isEmpty()) {
        return OnFileSaveAs();
    }
    return saveTo(document_->GetPathName());
}

bool CMainFrame::OnFileSaveAs() {
    if (document_ == nullptr) {
        return false;
    }
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("另存为"),
                                                      document_->GetPathName(), AllFilesFilter());
    return !path.isEmpty() && saveTo(path);
}

// Expects a document to be present; OnFileSave and OnFileSaveAs check this before calling. As with
// opening, a file enters the recent list only after success.
bool CMainFrame::saveTo(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QString error;
    if (!document_->OnSaveDocument(absolute, error)) {
        QMessageBox::warning(this, Caption(),
                             QStringLiteral("无法保存文档“%1”。\n%2").arg(absolute, error));
        return false;
    }
    addToRecentFileList(absolute);
    return true;
}

// Returns an empty path when the user cancels, which the exporters treat as a quiet false.
// Otherwise the extension is completed: "song" becomes "song.mid", while "song.MID" stays as it is
// because case is ignored.
QString CMainFrame::askExportPath(const QString& title, const QString& filter,
                                  const QString& extension) {
    QString path = QFileDialog::getSaveFileName(this, title, QString(), filter);
    if (!path.isEmpty() && !path.endsWith(extension, Qt::CaseInsensitive)) {
        path += extension;
    }
    return path;
}

bool CMainFrame::OnExportMidi() {
    if (document_ == nullptr) {
        return false;
    }
    const QString path = askExportPath(QStringLiteral("导出 MIDI"),
                                       QStringLiteral("MIDI 文件 (*.mid)"), QStringLiteral(".mid"));
    if (path.isEmpty()) {
        return false;
    }
    QString error;
    if (!document_->OnExportMidi(path, error)) {
        QMessageBox::warning(this, Caption(),
                             QStringLiteral("无法导出 MIDI 文件“%1”。\n%2").arg(path, error));
        return false;
    }
    return true;
}

bool CMainFrame::OnExportAudio() {
    if (document_ == nullptr) {
        return false;
    }
    const QString path = askExportPath(QStringLiteral("导出音频"),
                                       QStringLiteral("WAV 音频 (*.wav)"), QStringLiteral(".wav"));
    if (path.isEmpty()) {
        return false;
    }
    // Shown only when rendering takes more than a moment.
    QProgressDialog progress(QStringLiteral("正在导出音频……"), QStringLiteral("取消"), 0,
                             kProgressSteps, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressDelayMs);
    QString error;
    const bool done = document_->OnExportAudio(
        path,
        [&progress](double fraction) {
            // The fraction is scaled to the dialog's range, so 0.25 gives step 250. In a modal
            // dialog setValue also processes pending events, which lets a click on Cancel
            // register; the next line then returns false.
            progress.setValue(static_cast<int>(fraction * kProgressSteps));
            return !progress.wasCanceled();
        },
        error);
    progress.reset();
    if (!done && !progress.wasCanceled()) {
        QMessageBox::warning(this, Caption(),
                             QStringLiteral("无法导出音频文件“%1”。\n%2").arg(path, error));
    }
    return done;
}

// One printer serves the print, preview and page-setup dialogs, so what the user sets in one
// carries over to the others for as long as the window lives.
QPrinter& CMainFrame::printer() {
    // Made on first use: looking for printers can take a moment.
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *printer_;
}

// Cancelling the dialog is no error and ends quietly; only a failed print job brings up a message.
void CMainFrame::OnFilePrint() {
    QPrintDialog dialog(&printer(), this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (!view_->OnPrint(printer())) {
        QMessageBox::warning(this, Caption(),
                             QStringLiteral("无法打印到“%1”。").arg(printer().printerName()));
    }
}

void CMainFrame::OnFilePrintPreview() {
    QPrintPreviewDialog dialog(&printer(), this);
    // The dialog asks for the pages whenever it has to draw them anew, for instance after a change
    // of paper, so this can run more than once per preview.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, view_,
            [this](QPrinter* target) { view_->OnPrint(*target); });
    // The layout is a property of the preview widget inside the dialog. It is found by type, and
    // if there is none, the preview still opens and the remembered layout stays unchanged.
    auto* preview = dialog.findChild<QPrintPreviewWidget*>();
    if (preview != nullptr && previewPages_ == 2) {
        preview->setViewMode(QPrintPreviewWidget::FacingPagesView);
    }
    dialog.exec();
    if (preview != nullptr) {
        // Remembers two facing pages as 2 and any other view, including the one with all pages, as
        // 1. The value is used for the next preview and saved on closing.
        previewPages_ = preview->viewMode() == QPrintPreviewWidget::FacingPagesView ? 2 : 1;
    }
}

void CMainFrame::OnFilePrintSetup() {
    QPageSetupDialog dialog(&printer(), this);
    dialog.exec();
}

// Prints without any dialog: an empty name selects the default printer, and failures come back
// through the error text and not in a message box. It uses a printer of its own, so the settings
// kept by printer() neither affect it nor change.
bool CMainFrame::PrintDirect(const QString& printerName, QString& error) {
    const QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                    : QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        error = printerName.isEmpty() ? QStringLiteral("没有默认打印机。")
                                      : QStringLiteral("找不到打印机“%1”。").arg(printerName);
        return false;
    }
    QPrinter target(info, QPrinter::HighResolution);
    if (!view_->OnPrint(target)) {
        error = QStringLiteral("无法打印到“%1”。").arg(info.printerName());
        return false;
    }
    return true;
}

// Moves the path to the front. Removing it first keeps the list free of duplicates: opening C from
// A, B, C gives C, A, B. The oldest entries drop off beyond kRecentFileCount.
void CMainFrame::addToRecentFileList(const QString& path) {
    recentFiles_.removeAll(path);
    recentFiles_.prepend(path);
    while (recentFiles_.size() > kRecentFileCount) {
        recentFiles_.removeLast();
    }
    updateRecentFileActions();
}

void CMainFrame::removeFromRecentFileList(const QString& path) {
    recentFiles_.removeAll(path);
    updateRecentFileActions();
}

// Brings the menu into line with recentFiles_ and has to follow every change to that list, since
// openRecentFile uses a menu position as an index into it.
void CMainFrame::updateRecentFileActions() {
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* recent = recentActions_[static_cast<std::size_t>(i)];
        if (i < recentFiles_.size()) {
            QString shown = recentFiles_[i];
            // A single ampersand in menu text marks an access key, so those in the path are
            // doubled.
            shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
            // The number becomes the access key: "R&B" in first place reads "&1 R&&B". The path is
            // inserted last, so percent signs in it are not taken for placeholders.
            recent->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
            recent->setVisible(true);
        } else {
            recent->setVisible(false);
        }
    }
    recentPlaceholder_->setVisible(recentFiles_.isEmpty());
}

void CMainFrame::openRecentFile(int index) {
    // Guards against a position past the end of a list that has become shorter.
    if (index >= recentFiles_.size()) {
        return;
    }
    // Copied and not referenced, because a successful open moves this path to the front and shifts
    // the entries.
    const QString path = recentFiles_[index];
    // An entry is dropped only when its file is gone. One that exists but fails to open stays, so
    // that it can be tried again.
    if (!OpenDocumentFile(path) && !QFileInfo::exists(path)) {
        removeFromRecentFileList(path);
    }
}

// Needs the recent-file actions to exist, as it ends by updating them.
void CMainFrame::readSettings() {
    QSettings settings(settings::Organisation(), settings::Application());
    settings.beginGroup(QString::fromLatin1(settings::kRecentFileGroup));
    recentFiles_.clear();
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString path =
            settings.value(QString::fromLatin1(settings::kRecentFileEntry).arg(i)).toString();
        // Skips empty and repeated entries, so gaps in the stored numbering close up.
        if (!path.isEmpty() && !recentFiles_.contains(path)) {
            recentFiles_.append(path);
        }
    }
    settings.endGroup();
    // Read outside the group, as writeSettings stores it there; the default is a single page.
    previewPages_ = settings.value(QString::fromLatin1(settings::kPreviewPages), 1).toInt();
    updateRecentFileActions();
}

void CMainFrame::writeSettings() const {
    QSettings settings(settings::Organisation(), settings::Application());
    settings.beginGroup(QString::fromLatin1(settings::kRecentFileGroup));
    // An empty key removes everything in the current group. Without this, a list shorter than the
    // stored one would leave old entries behind, which would return at the next start.
    settings.remove(QString());
    for (int i = 0; i < recentFiles_.size(); ++i) {
        // Stored entries are numbered from 1, as readSettings expects, while the list counts from
        // 0.
        settings.setValue(QString::fromLatin1(settings::kRecentFileEntry).arg(i + 1),
                          recentFiles_[i]);
    }
    settings.endGroup();
    settings.setValue(QString::fromLatin1(settings::kPreviewPages), previewPages_);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The document is never modified, so there is nothing to ask.
    writeSettings();
    event->accept();
}

}  // namespace sonvale
