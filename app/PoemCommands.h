#pragma once

#include <QObject>
#include <QString>

class QMimeData;
class QWidget;

namespace sonvale {

class ControlPanel;
class Document;

// The poem commands: 谱诗 (the menu, the toolbar, a dropped or pasted text)
// with its dialog, and 清除诗词.
class PoemCommands final : public QObject {
    Q_OBJECT

  public:
    // 谱曲 composes with the panel's choices.
    PoemCommands(Document& document, const ControlPanel& panel, QWidget& window);

    // 谱诗: the dialog with `text` (a drop or a paste), or with the poem set
    // now when it is null; 谱曲 there sets the poem and composes its melody.
    void OnComposePoem(const QString& text = QString());
    // 清除诗词: pieces are composed from patterns again.
    void OnClearPoem();

    // Whether a drag carries what 谱诗 takes: a text, or one local .txt file.
    static bool Takes(const QMimeData& dropped);
    // A drop: 谱诗 with the dropped text, or the text of the dropped file
    // (a regular file of UTF-8, or why not is shown).
    void OnDrop(const QMimeData& dropped);

  private:
    Document& document_;
    const ControlPanel& panel_;
    QWidget& window_;
};

}  // namespace sonvale
