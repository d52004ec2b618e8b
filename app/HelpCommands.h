#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace sonvale {

namespace help {
class HelpWindow;
}

// The help commands: the user guide in its window (made on first use), 在线帮助
// and the about box.
class HelpCommands final : public QObject {
    Q_OBJECT

  public:
    // `soundfont` is the one playback loads, which the about box names.
    HelpCommands(const QString& soundfont, QWidget& window);

    // The scheme and host that 在线帮助 opens; empty: the guide instead.
    void SetHelpHost(const QString& host) { helpHost_ = host; }

    // The user guide, at `page` ("forms.html#lvshi").
    void OnHelpGuide(const QString& page = {});
    // 在线帮助: the configured host in the browser, else the guide.
    void OnOnlineHelpRequested();
    void OnAbout();
    // Null until the guide is first opened.
    help::HelpWindow* helpWindow() const { return helpWindow_; }

  private:
    const QString soundfont_;
    QWidget& window_;
    QString helpHost_;
    help::HelpWindow* helpWindow_ = nullptr;  // a child of the window
};

}  // namespace sonvale
