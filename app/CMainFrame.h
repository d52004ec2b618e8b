#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "app/Resource.h"
#include "document/Playback.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QPushButton;
class QToolBar;

namespace sonvale {

class CSonvaleDoc;
class CSonvaleView;

// The main window: menu, toolbar, control panel, status bar and the view.
// Its title is "吟律坊1.0" whatever document is open.
class CMainFrame final : public QMainWindow {
    Q_OBJECT

  public:
    // `document` may be null: the view then draws nothing.
    explicit CMainFrame(CSonvaleDoc* document, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Fills the six combos and selects their initial items.
    void FillControlPanel();

    // UM_PIECE_READY on the GUI thread: redraws the active document's views.
    // False when there is no active document.
    bool OnPieceReady();

    CSonvaleDoc* GetActiveDocument() const { return document_; }
    CSonvaleView* view() const { return view_; }
    // The action of a menu or toolbar command, by command number.
    QAction* action(int commandId) const;

    // Opens `path`, or shows why it cannot; false then, the Song untouched.
    bool OpenDocumentFile(const QString& path);
    // Prints the notation on `printerName` (the default printer when empty)
    // without a dialog; false with `error` when it cannot.
    bool PrintDirect(const QString& printerName, QString& error);

    QStringList recentFiles() const { return recentFiles_; }

    // The file commands of the menu and toolbar.
    void OnFileNew();
    void OnFileOpen();
    bool OnFileSave();
    bool OnFileSaveAs();
    bool OnExportMidi();
    bool OnExportAudio();
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void createActions();
    void createMenus();
    void createToolBars();
    void createControlPanel();
    void createStatusBar();
    void readSettings();
    void writeSettings() const;

    QAction* addCommand(int commandId, const QString& text, const QString& iconName = {});
    PanelTexts panelTexts() const;
    bool saveTo(const QString& path);
    // A save dialog's choice with `extension` added when missing; empty when cancelled.
    QString askExportPath(const QString& title, const QString& filter, const QString& extension);
    void addToRecentFileList(const QString& path);
    void removeFromRecentFileList(const QString& path);
    void updateRecentFileActions();
    void openRecentFile(int index);
    void updateKeyLocks();
    QPrinter& printer();

    CSonvaleDoc* document_;
    CSonvaleView* view_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QToolBar* controlPanel_ = nullptr;
    std::array<QComboBox*, 6> combos_{};
    QCheckBox* loopCheck_ = nullptr;
    QLabel* readyLabel_ = nullptr;
    std::array<QLabel*, 3> lockLabels_{};  // CAP, NUM, SCRL
    QMenu* fileMenu_ = nullptr;
    QAction* recentPlaceholder_ = nullptr;
    std::array<QAction*, res::kRecentFileCount> recentActions_{};
    QStringList recentFiles_;
    int previewPages_ = 1;
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace sonvale
