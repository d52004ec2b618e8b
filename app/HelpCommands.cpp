// The main window's help commands: the guide, 在线帮助 and the about box.
#include "app/AboutDialog.h"
#include "app/MainWindow.h"
#include "app/OnlineHelp.h"
#include "help/HelpWindow.h"

namespace sonvale {

void MainWindow::OnHelpGuide(const QString& page) {
    // Made on first use: it reads every page of the guide.
    if (helpWindow_ == nullptr) {
        helpWindow_ = new help::HelpWindow(this);
    }
    helpWindow_->Open(page);
}

void MainWindow::OnOnlineHelpRequested() {
    // Without a host there is no page to open: the guide is the help.
    if (helpHost_.trimmed().isEmpty()) {
        OnHelpGuide();
        return;
    }
    OnOnlineHelp(this, helpHost_);
}

void MainWindow::OnAbout() {
    AboutDialog dialog(soundfont_, this);
    dialog.exec();
}

}  // namespace sonvale
