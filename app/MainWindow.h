#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>
#include <string_view>

#include "app/Document.h"
#include "app/PieceReadyRelay.h"

class QAction;
class QLabel;
class QToolBar;

namespace sonvale {

class ControlPanel;
class EditCommands;
class ExportCommands;
class FileCommands;
class HelpCommands;
class HistoryPanel;
class NotationWidget;
class NoticeBar;
class PoemCommands;
class PrintCommands;
class RecentFiles;

// The commands of the menus, the toolbar and the keys.
struct MainWindowActions {
    QAction* newFile = nullptr;
    QAction* open = nullptr;
    QAction* save = nullptr;
    QAction* saveAs = nullptr;
    QAction* exportMidi = nullptr;
    QAction* exportAudio = nullptr;
    QAction* exportPdf = nullptr;
    QAction* exportMusicXml = nullptr;
    QAction* previousPiece = nullptr;  // 上一首
    QAction* like = nullptr;           // 收藏, checked while the piece shown is liked
    QAction* history = nullptr;        // 历史: shows or hides the history's dock
    QAction* composePoem = nullptr;    // 谱诗
    QAction* clearPoem = nullptr;      // 清除诗词, enabled while a poem is set
    QAction* print = nullptr;
    QAction* printPreview = nullptr;
    QAction* printSetup = nullptr;
    QAction* exit = nullptr;
    QAction* undo = nullptr;  // nothing to undo or cut: shown, never enabled
    QAction* cut = nullptr;
    QAction* copy = nullptr;
    QAction* paste = nullptr;     // enabled while the clipboard holds text
    QAction* nextPane = nullptr;  // the view is never split: they change nothing
    QAction* previousPane = nullptr;
    QAction* toggleToolBar = nullptr;
    QAction* toggleStatusBar = nullptr;
    QAction* zoomIn = nullptr;
    QAction* zoomOut = nullptr;
    QAction* zoomReset = nullptr;
    QAction* standardNotation = nullptr;  // 标准简谱, checkable
    QAction* toneMarks = nullptr;         // 显示声调符号, checkable
    QAction* chordNames = nullptr;        // 显示和弦, checkable
    QAction* guide = nullptr;
    QAction* about = nullptr;
};

// The main window: menus, toolbar, control panel, notation view and status
// bar around the one document, which it owns. It builds the actions, menus and
// panel and connects them to the commands, each group a class of its own with
// its dialogs: FileCommands, ExportCommands, PrintCommands, PoemCommands,
// HelpCommands, EditCommands; the history's dock is HistoryPanel. Its title
// is "吟律坊1.0" whatever document is open; the status bar names the document
// (its file, with "*" once changed, or 未命名). A new
// command is a QAction member above, made in createActions, placed in
// createMenus and connected to its command.
class MainWindow final : public QMainWindow {
    Q_OBJECT

  public:
    explicit MainWindow(const DocumentSetup& setup, QWidget* parent = nullptr);
    ~MainWindow() override;

    Document& document() { return document_; }
    NotationWidget& view() const { return *view_; }
    RecentFiles& recentFiles() const { return *recentFiles_; }
    const MainWindowActions& actions() const { return actions_; }
    // Where the performer's notice of a new piece comes in.
    PieceReadyRelay& pieceReadyRelay() { return relay_; }
    // Made when first asked for, hidden.
    HistoryPanel& historyPanel();
    // A notice over the notation, until the user closes it.
    void ShowNotice(const QString& text);
    NoticeBar& noticeBar() const { return *noticeBar_; }

    FileCommands& fileCommands() const { return *fileCommands_; }
    ExportCommands& exportCommands() const { return *exportCommands_; }
    PrintCommands& printCommands() const { return *printCommands_; }
    HelpCommands& helpCommands() const { return *helpCommands_; }

    // A new piece is in the Song: the view redraws.
    void OnPieceReady();
    // 上一首: the piece before the one that plays, from the history, plays again.
    void OnPreviousPiece();

  protected:
    void closeEvent(QCloseEvent* event) override;
    // A dropped text, or .txt file, opens 谱诗 with it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createControlPanel();
    void createStatusBar();
    void createZoomCommands();
    void createHistory();
    void readSettings();
    void writeSettings() const;
    // The form box and 清除诗词 follow whether a poem is set.
    void UpdatePoemMode();
    // The status bar's name of the document, 收藏 and 上一首 follow the document.
    void UpdateDocumentState();

    // An action with its text and, split at "\n", its status-bar prompt and tool tip: `prompt`
    // is a message of the catalogue, translated here.
    // `icon` is a standard icon name such as "document-new".
    QAction* AddAction(const QString& text, std::string_view prompt, const char* icon = nullptr);

    // Declared first: it outlives the document, whose performer calls it.
    PieceReadyRelay relay_;
    Document document_;
    MainWindowActions actions_;
    NotationWidget* view_ = nullptr;
    NoticeBar* noticeBar_ = nullptr;
    QLabel* documentLabel_ = nullptr;
    HistoryPanel* historyPanel_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    ControlPanel* controlPanel_ = nullptr;
    RecentFiles* recentFiles_ = nullptr;
    // Declared after the document they work on, so they go first.
    std::unique_ptr<PrintCommands> printCommands_;
    std::unique_ptr<ExportCommands> exportCommands_;
    std::unique_ptr<FileCommands> fileCommands_;
    std::unique_ptr<PoemCommands> poemCommands_;
    std::unique_ptr<HelpCommands> helpCommands_;
    std::unique_ptr<EditCommands> editCommands_;
};

}  // namespace sonvale
