#pragma once

#include <QObject>

namespace sonvale {

class Document;
class NotationWidget;
class PoemCommands;

// The Edit menu's commands that have something to act on: 复制 puts the piece
// on the clipboard as the notation picture (as 保存简谱 draws it) and as the
// numbered notation in text (as `sonvale-cli show` prints it); 粘贴 opens 谱诗
// with the clipboard's text. 撤消 and 剪切 have nothing to act on: the window
// edits no text of its own.
class EditCommands final : public QObject {
    Q_OBJECT

  public:
    // The picture shows what `view` shows.
    EditCommands(Document& document, PoemCommands& poem, const NotationWidget& view);

    void OnCopy();
    void OnPaste();
    // Whether the clipboard holds text to paste.
    static bool CanPaste();

  private:
    Document& document_;
    PoemCommands& poem_;
    const NotationWidget& view_;
};

}  // namespace sonvale
