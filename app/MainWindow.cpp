/*
 * Builds the main window around one document and joins the document to the menus, toolbar, control
 * panel and status bar. Actions hand the user's requests to command objects or straight to the
 * document and the view; the document's changed signal comes back to two update methods, which set
 * labels, checks and enabled states. A relay brings word of ready pieces and started notes through
 * queued connections. The building steps use each other's results and must keep their order.
 * Settings are read once everything is built and written when a close is accepted.
 */
#include "app/MainWindow.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/ConfigFile.h"
#include "app/ControlPanel.h"
#include "app/EditCommands.h"
#include "app/ExportCommands.h"
#include "app/FileCommands.h"
#include "app/FirstPaint.h"
#include "app/HelpCommands.h"
#include "app/HistoryPanel.h"
#include "app/LocalPath.h"
#include "app/LockKeyIndicators.h"
#include "app/NotationWidget.h"
#include "app/NoticeBar.h"
#include "app/PoemCommands.h"
#include "app/PrintCommands.h"
#include "app/RecentFiles.h"
#include "app/Tr.h"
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
    : QMainWindow(parent), document_(setup, relay_) {
    setWindowTitle(QStringLiteral("吟律坊%1").arg(QLatin1String(version::kShort)));
    setWindowIcon(help::ApplicationIcon());
    // Made before the command objects, since printing, exporting and editing are handed a
    // reference to it.
    view_ = new NotationWidget(document_, this);
    auto* centre = new QWidget(this);
    auto* column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    controlPanel_ = new ControlPanel(centre);
    column->addWidget(controlPanel_);
    auto* rule = new QFrame(centre);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    column->addWidget(rule);
    noticeBar_ = new NoticeBar(centre);
    column->addWidget(noticeBar_);
    // The stretch of 1 gives the score the height that the panel, the rule and the notice bar
    // leave over.
    column->addWidget(view_->MakeScrollArea(centre), 1);
    setCentralWidget(centre);
    recentFiles_ = new RecentFiles(this);
    // Each command object is handed the ones it works with, so those come first: printing before
    // exporting, the recent files before the file commands, the poem commands before the edit
    // commands.
    printCommands_ = std::make_unique<PrintCommands>(document_, *view_, *this);
    exportCommands_ = std::make_unique<ExportCommands>(document_, *printCommands_, *view_, *this);
    fileCommands_ = std::make_unique<FileCommands>(document_, *recentFiles_, *this);
    poemCommands_ = std::make_unique<PoemCommands>(document_, *controlPanel_, *this);
    helpCommands_ = std::make_unique<HelpCommands>(setup.soundfont, *this);
    editCommands_ = std::make_unique<EditCommands>(document_, *poemCommands_, *view_);
    // The order counts. createHistory makes the action that the toolbar and the View menu place;
    // createActions connects to the command objects above; createMenus makes the View menu that
    // createToolBar, createStatusBar and createZoomCommands add to, and the order of those three
    // is the order of its entries.
    createHistory();
    createActions();
    createMenus();
    createToolBar();
    createControlPanel();
    createStatusBar();
    createZoomCommands();
    // After createZoomCommands, because the saved switches are applied by checking the actions
    // made there.
    readSettings();
    setAcceptDrops(true);
    connect(&document_, &Document::changed, this, &MainWindow::UpdatePoemMode);
    connect(&document_, &Document::changed, this, &MainWindow::UpdateDocumentState);
    // The connections above came after readSettings, so the label and the actions are set once by
    // hand; the history just read may already hold a previous piece.
    UpdateDocumentState();
    // Queued: the slot runs later from the window's event loop, not inside the emit, so it may
    // touch widgets whichever thread the signal comes from.
    connect(&relay_, &PieceReadyRelay::pieceReady, this, &MainWindow::OnPieceReady,
            Qt::QueuedConnection);
    // The place travels as three ints, which a queued connection can copy without registering a
    // type, and is put together again on arrival. With view_ as the context the connection ends
    // when the view does.
    connect(
        &relay_, &PieceReadyRelay::noteStarted, view_,
        [this](int section, int line, int slot) {
            view_->FollowNote(NotePlace{section, line, slot});
        },
        Qt::QueuedConnection);
}

// Defined here because deleting the command objects through unique_ptr needs their complete types,
// which the includes above provide.
MainWindow::~MainWindow() = default;

// `prompt` holds two texts parted by a line break: "Open an existing document\nOpen" gives the
// status tip "Open an existing document" and the tool tip "Open". The action belongs to the
// window, but its shortcut works only once the action is placed in a menu, a toolbar or another
// widget.
QAction* MainWindow::AddAction(const QString& text, std::string_view prompt, const char* icon) {
    auto* action = new QAction(text, this);
    // Split after translation, so a translated prompt must keep its line break. Without one, both
    // tips show the whole text.
    const QStringList parts = Tr(prompt).split(QLatin1Char('\n'));
    action->setStatusTip(parts.front());
    action->setToolTip(parts.back());
    if (icon != nullptr) {
        action->setIcon(help::ThemeIcon(QLatin1String(icon)));
    }
    return action;
}

// Makes most of the actions and connects them; createHistory and createZoomCommands make others,
// and the toolbar supplies its own toggle. The menus and the toolbar place them afterwards, so an
// action they list must exist by then.
void MainWindow::createActions() {
    MainWindowActions& a = actions_;
    a.newFile = AddAction(Tr("&New"), i18n::Noop("Create a new document\nNew"), "document-new");
    a.newFile->setShortcut(Keys(Qt::CTRL | Qt::Key_N));
    connect(a.newFile, &QAction::triggered, fileCommands_.get(), &FileCommands::OnFileNew);

    a.open =
        AddAction(Tr("&Open..."), i18n::Noop("Open an existing document\nOpen"), "document-open");
    a.open->setShortcut(Keys(Qt::CTRL | Qt::Key_O));
    connect(a.open, &QAction::triggered, fileCommands_.get(), &FileCommands::OnFileOpen);

    a.save = AddAction(Tr("&Save"), i18n::Noop("Save the active document\nSave"), "document-save");
    a.save->setShortcut(Keys(Qt::CTRL | Qt::Key_S));
    connect(a.save, &QAction::triggered, fileCommands_.get(), &FileCommands::OnFileSave);

    a.saveAs = AddAction(Tr("Save &As..."),
                         i18n::Noop("Save the active document with a new name\nSave As"));
    connect(a.saveAs, &QAction::triggered, fileCommands_.get(), &FileCommands::OnFileSaveAs);

    a.exportMidi = AddAction(Tr("Export &MIDI..."),
                             i18n::Noop("Export the piece as a standard MIDI file\nExport MIDI"));
    connect(a.exportMidi, &QAction::triggered, exportCommands_.get(),
            &ExportCommands::OnExportMidi);
    a.exportAudio = AddAction(Tr("Export &WAV Audio..."),
                              i18n::Noop("Render the piece as a WAV audio file\nExport Audio"));
    connect(a.exportAudio, &QAction::triggered, exportCommands_.get(),
            &ExportCommands::OnExportAudio);
    a.exportPdf =
        AddAction(Tr("Export P&DF..."),
                  i18n::Noop("Lay the score out in pages and export it as a PDF file\nExport PDF"));
    connect(a.exportPdf, &QAction::triggered, exportCommands_.get(), &ExportCommands::OnExportPdf);
    a.exportMusicXml = AddAction(Tr("Export Music&XML..."),
                                 i18n::Noop("Export the piece as a MusicXML file that notation "
                                            "software can open\nExport MusicXML"));
    connect(a.exportMusicXml, &QAction::triggered, exportCommands_.get(),
            &ExportCommands::OnExportMusicXml);

    a.previousPiece = AddAction(
        Tr("Previous &Piece"),
        i18n::Noop("Play the piece before this one again, from the history\nPrevious Piece"),
        "media-skip-backward");
    a.previousPiece->setShortcut(Keys(Qt::CTRL | Qt::Key_Left));
    connect(a.previousPiece, &QAction::triggered, this, &MainWindow::OnPreviousPiece);
    a.like = AddAction(Tr("&Like"),
                       i18n::Noop("Mark the piece as one you like: closing or opening asks to "
                                  "save it\nLike"),
                       "emblem-favorite");
    a.like->setCheckable(true);
    a.like->setShortcut(Keys(Qt::CTRL | Qt::Key_D));
    // triggered carries the new check state to SetLiked. It comes from the user's choice and not
    // from setChecked, so UpdateDocumentState can set the check without calling SetLiked again.
    connect(a.like, &QAction::triggered, &document_, &Document::SetLiked);

    a.composePoem = AddAction(
        Tr("Set a &Poem to Music..."),
        i18n::Noop("Set a poem to music by its level and oblique tones\nSet a Poem to Music"),
        "sonvale-poem");
    a.composePoem->setShortcut(Keys(Qt::CTRL | Qt::Key_T));
    connect(a.composePoem, &QAction::triggered, poemCommands_.get(),
            [this] { poemCommands_->OnComposePoem(); });
    a.clearPoem = AddAction(
        Tr("C&lear the Poem"),
        i18n::Noop("Compose from the verse patterns again, without the poem\nClear the Poem"));
    // There is no poem to clear at the start; UpdatePoemMode enables this when the document has
    // one.
    a.clearPoem->setEnabled(false);
    connect(a.clearPoem, &QAction::triggered, poemCommands_.get(), &PoemCommands::OnClearPoem);

    a.print = AddAction(Tr("&Print..."), i18n::Noop("Print the active document\nPrint"),
                        "document-print");
    a.print->setShortcut(Keys(Qt::CTRL | Qt::Key_P));
    connect(a.print, &QAction::triggered, printCommands_.get(), &PrintCommands::OnFilePrint);

    a.printPreview =
        AddAction(Tr("Print Pre&view"), i18n::Noop("Display full pages\nPrint Preview"));
    connect(a.printPreview, &QAction::triggered, printCommands_.get(),
            &PrintCommands::OnFilePrintPreview);

    a.printSetup = AddAction(Tr("P&rint Setup..."),
                             i18n::Noop("Change the printer and printing options\nPrint Setup"));
    connect(a.printSetup, &QAction::triggered, printCommands_.get(),
            &PrintCommands::OnFilePrintSetup);

    a.exit =
        AddAction(Tr("E&xit"), i18n::Noop("Quit the application; prompts to save documents\nExit"));
    // Goes through close(), so leaving by the menu passes the same question in closeEvent as
    // closing the window.
    connect(a.exit, &QAction::triggered, this, &QWidget::close);

    a.undo = AddAction(Tr("&Undo"), i18n::Noop("Undo the last action\nUndo"));
    a.undo->setShortcuts({Keys(Qt::CTRL | Qt::Key_Z), Keys(Qt::ALT | Qt::Key_Backspace)});
    a.cut = AddAction(Tr("Cu&t"), i18n::Noop("Cut the selection and put it on the Clipboard\nCut"),
                      "edit-cut");
    a.cut->setShortcuts({Keys(Qt::CTRL | Qt::Key_X), Keys(Qt::SHIFT | Qt::Key_Delete)});
    a.copy =
        AddAction(Tr("&Copy"), i18n::Noop("Copy the selection and put it on the Clipboard\nCopy"),
                  "edit-copy");
    a.copy->setShortcuts({Keys(Qt::CTRL | Qt::Key_C), Keys(Qt::CTRL | Qt::Key_Insert)});
    a.paste = AddAction(Tr("&Paste"), i18n::Noop("Insert Clipboard contents\nPaste"), "edit-paste");
    a.paste->setShortcuts({Keys(Qt::CTRL | Qt::Key_V), Keys(Qt::SHIFT | Qt::Key_Insert)});
    a.undo->setEnabled(false);
    a.cut->setEnabled(false);
    connect(a.copy, &QAction::triggered, editCommands_.get(), &EditCommands::OnCopy);
    connect(a.paste, &QAction::triggered, editCommands_.get(), &EditCommands::OnPaste);
    // The pointer is captured by value: the lambda is used long after this method has returned.
    const auto enablePaste = [paste = a.paste] { paste->setEnabled(EditCommands::CanPaste()); };
    // The action is the context object, so the connection to the application's clipboard ends with
    // it.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, a.paste, enablePaste);
    // Asking the clipboard waits on the program that owns it; the window
    // shows first.
    AfterFirstPaint(this, enablePaste);

    a.nextPane = AddAction(QString(), i18n::Noop("Switch to the next window pane\nNext Pane"));
    a.nextPane->setShortcut(QKeySequence(Qt::Key_F6));
    a.previousPane =
        AddAction(QString(), i18n::Noop("Switch back to the previous window pane\nPrevious Pane"));
    a.previousPane->setShortcut(Keys(Qt::SHIFT | Qt::Key_F6));
    addAction(a.nextPane);
    addAction(a.previousPane);

    a.about =
        AddAction(Tr("&About Sonvale..."),
                  i18n::Noop("Display program information, version number and copyright\nAbout"),
                  "help-about");
    connect(a.about, &QAction::triggered, helpCommands_.get(), &HelpCommands::OnAbout);

    a.guide = AddAction(Tr("User &Guide"), i18n::Noop("Open the Sonvale user guide\nUser Guide"));
    a.guide->setShortcut(QKeySequence(Qt::Key_F1));
    // The lambda drops the bool that triggered sends and lets OnHelpGuide use its default, the
    // empty page.
    connect(a.guide, &QAction::triggered, helpCommands_.get(),
            [this] { helpCommands_->OnHelpGuide(); });

    // The bars' toggles; the toolbar's is its own view action (createToolBar).
    a.toggleStatusBar =
        AddAction(Tr("&Status Bar"), i18n::Noop("Show or hide the status bar\nToggle Status Bar"));
    a.toggleStatusBar->setCheckable(true);
    // Set before createStatusBar connects the toggle, so this only records that the bar starts out
    // shown.
    a.toggleStatusBar->setChecked(true);

    connect(recentFiles_, &RecentFiles::openRequested, fileCommands_.get(),
            &FileCommands::OnRecentFile);
}

void MainWindow::createMenus() {
    const MainWindowActions& a = actions_;
    QMenu* file = menuBar()->addMenu(Tr("&File"));
    file->addActions({a.newFile, a.open, a.save, a.saveAs, a.exportMidi, a.exportAudio, a.exportPdf,
                      a.exportMusicXml});
    file->addSeparator();
    file->addActions({a.composePoem, a.clearPoem});
    file->addSeparator();
    file->addActions({a.previousPiece, a.like});
    file->addSeparator();
    file->addActions({a.print, a.printPreview, a.printSetup});
    file->addSeparator();
    recentFiles_->AddTo(*file);
    file->addSeparator();
    file->addAction(a.exit);

    QMenu* edit = menuBar()->addMenu(Tr("&Edit"));
    edit->addAction(a.undo);
    edit->addSeparator();
    edit->addActions({a.cut, a.copy, a.paste});

    QMenu* view = menuBar()->addMenu(Tr("&View"));
    // The menu stays empty here. The methods that fill it later look it up by this name, so the
    // string must match theirs.
    view->setObjectName(QStringLiteral("viewMenu"));

    QMenu* help = menuBar()->addMenu(Tr("&Help"));
    help->addAction(a.guide);
    help->addSeparator();
    help->addAction(a.about);
}

void MainWindow::createToolBar() {
    const MainWindowActions& a = actions_;
    toolBar_ = addToolBar(Tr("Toolbar"));
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->addActions({a.newFile, a.open, a.save});
    toolBar_->addSeparator();
    toolBar_->addAction(a.composePoem);
    toolBar_->addSeparator();
    // The history action is already there, because createHistory ran before createActions.
    toolBar_->addActions({a.previousPiece, a.like, a.history});
    toolBar_->addSeparator();
    toolBar_->addActions({a.cut, a.copy, a.paste});
    toolBar_->addSeparator();
    toolBar_->addActions({a.print, a.about});

    // Qt's own action for the bar: it shows and hides it and keeps its check in step with it, so
    // it needs no connection. Its text would otherwise be the bar's title.
    actions_.toggleToolBar = toolBar_->toggleViewAction();
    actions_.toggleToolBar->setText(Tr("&Toolbar"));
    actions_.toggleToolBar->setStatusTip(Tr("Show or hide the toolbar"));
    findChild<QMenu*>(QStringLiteral("viewMenu"))->addAction(actions_.toggleToolBar);
}

void MainWindow::createControlPanel() {
    // Filled before the connections are made, so no signal sent while filling reaches the
    // document.
    controlPanel_->FillControlPanel();
    connect(controlPanel_, &ControlPanel::composeClicked, &document_, &Document::OnCompose);
    connect(controlPanel_, &ControlPanel::pauseClicked, &document_, &Document::OnPause);
    connect(controlPanel_, &ControlPanel::loopToggled, &document_, &Document::OnLoopToggle);
    connect(controlPanel_, &ControlPanel::tempoPicked, &document_, &Document::OnTempoChanged);
    connect(controlPanel_, &ControlPanel::rhythmPicked, &document_, &Document::OnRhythmChanged);
    connect(controlPanel_, &ControlPanel::saveNotationClicked, exportCommands_.get(),
            &ExportCommands::OnSaveNotation);
    // The slot decides between the browser and the guide, according to whether a help host is set.
    connect(controlPanel_, &ControlPanel::onlineHelpClicked, helpCommands_.get(),
            &HelpCommands::OnOnlineHelpRequested);
}

void MainWindow::createStatusBar() {
    // The idle text; a prompt shown while hovering covers it for the moment.
    auto* ready = new QLabel(Tr("Ready"), statusBar());
    ready->setObjectName(QStringLiteral("readyLabel"));
    // The stretch lets the idle text take the free width.
    statusBar()->addWidget(ready, 1);
    // The document's name, never covered by a prompt.
    documentLabel_ = new QLabel(statusBar());
    documentLabel_->setObjectName(QStringLiteral("documentLabel"));
    statusBar()->addPermanentWidget(documentLabel_);
    // No pointer is kept: the object makes the status bar its parent, which deletes it.
    new LockKeyIndicators(*statusBar());
    // toggled also answers a check set from code, so the bar follows the action however it
    // changes.
    connect(actions_.toggleStatusBar, &QAction::toggled, statusBar(), &QWidget::setVisible);
    findChild<QMenu*>(QStringLiteral("viewMenu"))->addAction(actions_.toggleStatusBar);
}

void MainWindow::createZoomCommands() {
    MainWindowActions& a = actions_;
    a.zoomIn = AddAction(Tr("Zoom &In"), i18n::Noop("Enlarge the notation\nZoom In"));
    // Ctrl+= stands beside the platform's own zoom key, which is often Ctrl and plus: where both
    // signs share a key, Shift is not needed.
    a.zoomIn->setShortcuts({Keys(Qt::CTRL | Qt::Key_Equal), QKeySequence(QKeySequence::ZoomIn)});
    connect(a.zoomIn, &QAction::triggered, view_, &NotationWidget::ZoomIn);
    a.zoomOut = AddAction(Tr("Zoom &Out"), i18n::Noop("Shrink the notation\nZoom Out"));
    a.zoomOut->setShortcut(Keys(Qt::CTRL | Qt::Key_Minus));
    connect(a.zoomOut, &QAction::triggered, view_, &NotationWidget::ZoomOut);
    a.zoomReset = AddAction(Tr("&Actual Size"),
                            i18n::Noop("Show the notation at its actual size\nActual Size"));
    a.zoomReset->setShortcut(Keys(Qt::CTRL | Qt::Key_0));
    connect(a.zoomReset, &QAction::triggered, view_, &NotationWidget::ResetZoom);
    // Each limit disables the way past it.
    const auto enable = [&a](int percent) {
        // At exactly kMaximum enlarging is disabled, and at exactly kMinimum shrinking; anywhere
        // between, both are enabled.
        a.zoomIn->setEnabled(percent < zoom::kMaximum);
        a.zoomOut->setEnabled(percent > zoom::kMinimum);
    };
    // `enable` lives on in this connection. Its captured reference stays good because it refers to
    // the member actions_, not to a local.
    connect(view_, &NotationWidget::zoomChanged, this, enable);
    // Sets the state for the zoom the view starts with; later changes, such as the saved zoom in
    // readSettings, arrive by the signal.
    enable(view_->zoom());

    // The view's switches, checked as the view starts.
    const auto addSwitch = [this](const QString& text, std::string_view prompt, bool on,
                                  void (NotationWidget::*set)(bool)) {
        // The check is set before the connection, so the view is not told its own starting state.
        // After that toggled passes on the user's choices and also the setChecked calls of
        // readSettings.
        QAction* action = AddAction(text, prompt);
        action->setCheckable(true);
        action->setChecked(on);
        connect(action, &QAction::toggled, view_, set);
        return action;
    };
    a.standardNotation = addSwitch(
        Tr("Standard &Jianpu"),
        i18n::Noop("Show classic pieces in standard numbered notation too\nStandard Numbered "
                   "Notation"),
        view_->standardNotation(), &NotationWidget::SetStandardNotation);
    a.toneMarks =
        addSwitch(Tr("Show Tone &Marks"),
                  i18n::Noop("Show the tone marks under the characters of the standard numbered "
                             "notation\nTone Marks"),
                  view_->engraveOptions().toneMarks, &NotationWidget::SetToneMarks);
    a.chordNames =
        addSwitch(Tr("Show &Chords"),
                  i18n::Noop("Show the chords' names above the digits of the standard numbered "
                             "notation\nChords"),
                  view_->engraveOptions().chordNames, &NotationWidget::SetChordNames);

    QMenu* view = findChild<QMenu*>(QStringLiteral("viewMenu"));
    // Made by createHistory; it follows the two bar toggles, which createToolBar and
    // createStatusBar have already added.
    view->addAction(a.history);
    view->addSeparator();
    view->addActions({a.standardNotation, a.toneMarks, a.chordNames});
    view->addActions({a.zoomIn, a.zoomOut, a.zoomReset});
}

void MainWindow::createHistory() {
    // Placed by createToolBar and createZoomCommands. The dock is made when
    // first shown: with its list it costs the window's start a few ms.
    actions_.history = AddAction(
        Tr("&History"),
        i18n::Noop(
            "Show or hide the pieces played lately, to play, save or export them again\nHistory"),
        "document-open-recent");
    actions_.history->setCheckable(true);
    actions_.history->setShortcut(Keys(Qt::CTRL | Qt::Key_H));
    // Unchecking with no dock made yet does nothing, instead of building one just to hide it.
    connect(actions_.history, &QAction::toggled, this, [this](bool shown) {
        if (shown || historyPanel_ != nullptr) {
            historyPanel().setVisible(shown);
        }
    });
}

// Makes the dock at the first call and hands out the same one afterwards. A new dock comes back
// hidden, and the caller decides whether to show it.
HistoryPanel& MainWindow::historyPanel() {
    if (historyPanel_ == nullptr) {
        historyPanel_ =
            new HistoryPanel(document_, *fileCommands_, *exportCommands_, *printCommands_, this);
        addDockWidget(Qt::RightDockWidgetArea, historyPanel_);
        // Hidden before the connection below, so that hiding it here cannot uncheck the history
        // action that has just been checked.
        historyPanel_->hide();
        // Closed by its own button, the dock unchecks the action.
        connect(historyPanel_->toggleViewAction(), &QAction::toggled, actions_.history,
                &QAction::setChecked);
    }
    return *historyPanel_;
}

void MainWindow::OnPieceReady() {
    // The followed place is a section, line and slot of the piece before, so it is let go before
    // the document takes up the new one.
    view_->FollowNote(std::nullopt);
    document_.OnPieceReady();
}

void MainWindow::OnPreviousPiece() {
    // The action is disabled when nothing comes before, but the history is asked again at the time
    // of use.
    if (const std::optional<std::size_t> previous = document_.history().Previous()) {
        document_.PlayFromHistory(*previous);
    }
}

void MainWindow::ShowNotice(const QString& text) {
    noticeBar_->Show(text);
}

// Applies the saved state through the same paths the user takes: checking a switch tells the view
// by its toggled signal. A setting equal to the present state sends nothing, as the view already
// agrees.
void MainWindow::readSettings() {
    recentFiles_->Load();
    printCommands_->SetPreviewPages(config::Value(config::kPreviewPages, 1).toInt());
    // A value that is no number is the actual size, not the smallest.
    bool number = false;
    // Text such as "wide" converts to 0 and sets `number` to false, while "150" gives 150 and
    // true.
    const int zoom = config::Value(config::kZoom, zoom::kActual).toInt(&number);
    view_->SetZoom(number ? zoom : zoom::kActual);
    actions_.standardNotation->setChecked(config::Value(config::kStandardNotation, false).toBool());
    const EngraveOptions engraving = config::EngravingOptions();
    actions_.toneMarks->setChecked(engraving.toneMarks);
    actions_.chordNames->setChecked(engraving.chordNames);
    QString error;
    // A history that cannot be read does not stop the start: the reason is shown in the notice bar
    // and the window opens.
    if (!document_.SetHistoryFile(config::HistoryFilePath(), error)) {
        ShowNotice(Tr("The history of pieces could not be read and starts anew: {}", error));
    }
}

// Called from closeEvent once the close is certain. The view and the print commands are asked for
// their present values, so nothing has to be recorded while the window is in use.
void MainWindow::writeSettings() const {
    recentFiles_->Save();
    // When the settings cannot be opened, these values are skipped. QSettings writes out what is
    // pending when it is destroyed, here at the end of the block.
    if (const std::unique_ptr<QSettings> settings = config::Open()) {
        settings->setValue(QString::fromLatin1(config::kPreviewPages),
                           printCommands_->previewPages());
        settings->setValue(QString::fromLatin1(config::kZoom), view_->zoom());
        settings->setValue(QString::fromLatin1(config::kStandardNotation),
                           view_->standardNotation());
        settings->setValue(QString::fromLatin1(config::kToneMarks),
                           view_->engraveOptions().toneMarks);
        settings->setValue(QString::fromLatin1(config::kChordNames),
                           view_->engraveOptions().chordNames);
    }
}

// Runs at each change of the document and tells the control panel which verse form and style are
// in force.
void MainWindow::UpdatePoemMode() {
    // Both values are taken in one ReadPiece call, so they belong to the same piece, and are
    // returned by value, so nothing refers to the song or poem after the callback.
    const auto [form, style] =
        document_.song().ReadPiece([](const Song& song, const SongPoem& poem) {
            // 0 stands for no poem, whatever form an empty poem may still hold; the action below
            // relies on it.
            return std::pair(poem.empty() ? 0 : poem.form, song.style);
        });
    controlPanel_->ShowPoem(form, style);
    actions_.clearPoem->setEnabled(form != 0);
}

// Runs at each change of the document and brings the file label, the like check and the
// previous-piece action up to date.
void MainWindow::UpdateDocumentState() {
    const QString path = document_.filePath();
    if (path.isEmpty()) {
        documentLabel_->setText(Tr("Untitled"));
        documentLabel_->setToolTip(Tr("A composed piece, not saved in a file"));
    } else {
        // The part after the last slash: in "/music/moon.song" that slash is at 6, so the name
        // starts at 7. Without a slash lastIndexOf gives -1 and the whole path is kept. Only the
        // shown text goes through DisplayPath; `path` keeps its bytes.
        const QString name = DisplayPath(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
        documentLabel_->setText(document_.modified() ? name + QStringLiteral(" *") : name);
        documentLabel_->setToolTip(document_.modified()
                                       ? Tr("{}, changed since it was saved", DisplayPath(path))
                                       : DisplayPath(path));
    }
    // This sends toggled but not triggered, so SetLiked is not called back from here.
    actions_.like->setChecked(document_.liked());
    actions_.previousPiece->setEnabled(document_.history().Previous().has_value());
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // A drag that is not accepted here cannot be dropped on the window, so other data is refused
    // from the start.
    if (PoemCommands::Takes(*event->mimeData())) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (PoemCommands::Takes(*event->mimeData())) {
        event->acceptProposedAction();
        // The mime data belongs to the drag and is lent for this call; it must not be kept by
        // pointer.
        poemCommands_->OnDrop(*event->mimeData());
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // False means that the close is called off: the window stays open and the settings are left
    // unwritten.
    if (!fileCommands_->MaybeSaveLikedPiece()) {
        event->ignore();
        return;
    }
    writeSettings();
    event->accept();
}

}  // namespace sonvale
