#pragma once

#include <QByteArray>
#include <QDockWidget>
#include <QList>
#include <optional>

class QListWidget;
class QPushButton;

namespace sonvale {

class Document;
class ExportCommands;
class FileCommands;
class PrintCommands;

// The 历史 dock: the pieces of the history, the newest first, the one that
// plays marked ▶ and the liked ones ★. A piece is played again (播放, or a
// double click), saved (保存) or exported (导出) from there.
class HistoryPanel final : public QDockWidget {
    Q_OBJECT

  public:
    HistoryPanel(Document& document, FileCommands& files, ExportCommands& exports,
                 PrintCommands& print, QWidget* parent = nullptr);

    QListWidget& list() const { return *list_; }
    // The history's index of the selected row.
    std::optional<std::size_t> selected() const;

    void OnPlay();
    void OnSave();

  private:
    void Refresh();

    Document& document_;
    QListWidget* list_ = nullptr;
    QPushButton* play_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* export_ = nullptr;
    QList<QByteArray> shown_;  // the rows' song files, to keep the selection
    bool followCurrent_ = true;
};

}  // namespace sonvale
