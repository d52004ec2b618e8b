#pragma once

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "app/Document.h"
#include "app/PieceReadyRelay.h"
#include "notation/ScoreLayout.h"

class QAction;
class QPrinter;
class QToolBar;

namespace sonvale::help {
class HelpWindow;
}

namespace sonvale {

// Writes an export's bytes at `path` through a temporary renamed into place.
bool WriteExport(const QString& path, std::span<const std::uint8_t> bytes, QString& error);
inline std::span<const std::uint8_t> AsBytes(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

class ControlPanel;
class NotationWidget;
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
    QAction* composePoem = nullptr;  // 谱诗
    QAction* clearPoem = nullptr;    // 清除诗词, enabled while a poem is set
    QAction* print = nullptr;
    QAction* printPreview = nullptr;
    QAction* printSetup = nullptr;
    QAction* exit = nullptr;
    QAction* undo = nullptr;  // the Edit commands have no handler: shown, never enabled
    QAction* cut = nullptr;
    QAction* copy = nullptr;
    QAction* paste = nullptr;
    QAction* nextPane = nullptr;  // the view is never split: they change nothing
    QAction* previousPane = nullptr;
    QAction* toggleToolBar = nullptr;
    QAction* toggleStatusBar = nullptr;
    QAction* zoomIn = nullptr;
    QAction* zoomOut = nullptr;
    QAction* zoomReset = nullptr;
    QAction* guide = nullptr;
    QAction* about = nullptr;
};

// The main window: menus, toolbar, control panel, notation view and status
// bar around the one document, which it owns. Its title is "吟律坊1.0"
// whatever document is open.
//
// Each group of commands has a file of its own: FileCommands.cpp (new, open,
// save, recent files), PoemCommands.cpp, ExportCommands.cpp, ScoreExports.cpp, PrintCommands.cpp,
// HelpCommands.cpp. A new command
// is a QAction member above, made in createActions and placed in createMenus.
class MainWindow final : public QMainWindow {
    Q_OBJECT

  public:
    explicit MainWindow(const DocumentSetup& setup, QWidget* parent = nullptr);
    ~MainWindow() override;

    Document& document() { return document_; }
    NotationWidget& view() const { return *view_; }
    ControlPanel& controlPanel() const { return *controlPanel_; }
    RecentFiles& recentFiles() const { return *recentFiles_; }
    const MainWindowActions& actions() const { return actions_; }
    // Where the performer's notice of a new piece comes in.
    PieceReadyRelay& pieceReadyRelay() { return relay_; }

    // The scheme and host that 在线帮助 opens; empty: the guide instead.
    void SetHelpHost(const QString& host) { helpHost_ = host; }

    // A new piece is in the Song: the view redraws.
    void OnPieceReady();

    // Opens `path`, or shows why it cannot; false then, the Song untouched.
    bool OpenDocumentFile(const QString& path);
    void OnFileNew();
    void OnFileOpen();
    bool OnFileSave();
    bool OnFileSaveAs();

    bool OnExportMidi();
    bool OnExportAudio();
    // The score's pages, laid out on the page set-up's paper (A4 until it is used).
    bool OnExportPdf();
    bool OnExportMusicXml();

    // The user guide, at `page` ("forms.html#lvshi"), in the help window made on first use.
    void OnHelpGuide(const QString& page = {});
    // 在线帮助: the configured host in the browser, else the guide.
    void OnOnlineHelpRequested();
    void OnAbout();
    // Null until the guide is first opened.
    help::HelpWindow* helpWindow() const { return helpWindow_; }

    // 谱诗: the dialog with `text` (a drop), or with the poem set now when it
    // is null; 谱曲 there sets the poem and composes its melody.
    void OnComposePoem(const QString& text = QString());
    // 清除诗词: pieces are composed from patterns again.
    void OnClearPoem();

    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();
    // Prints on `printerName` (the default printer when empty) without a
    // dialog; false with `error` when it cannot.
    bool PrintDirect(const QString& printerName, QString& error);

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
    void readSettings();
    void writeSettings() const;
    // The form box and 清除诗词 follow whether a poem is set.
    void UpdatePoemMode();

    // An action with its text and, split at "\n", its status-bar prompt and tool tip: `prompt`
    // is a message of the catalogue, translated here.
    // `icon` is a standard icon name such as "document-new".
    QAction* AddAction(const QString& text, std::string_view prompt, const char* icon = nullptr);
    bool SaveTo(const QString& path);
    // A save dialog's choice with `extension` added when missing; empty when cancelled.
    QString AskExportPath(const QString& title, const QString& filter, const QString& extension);
    QPrinter& printer();
    // The paper and margins of the page set-up, for pages made without a printer.
    PageSetup pageSetup() const;

    // Declared first: it outlives the document, whose performer calls it.
    PieceReadyRelay relay_;
    Document document_;
    MainWindowActions actions_;
    NotationWidget* view_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    ControlPanel* controlPanel_ = nullptr;
    RecentFiles* recentFiles_ = nullptr;
    QString helpHost_;
    const QString soundfont_;
    help::HelpWindow* helpWindow_ = nullptr;
    int previewPages_ = 1;
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace sonvale
