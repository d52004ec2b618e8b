#include "app/HelpCommands.h"

#include "app/AboutDialog.h"
#include "app/OnlineHelp.h"
#include "help/HelpWindow.h"

namespace sonvale {

HelpCommands::HelpCommands(const QString& soundfont, QWidget& window)
    : soundfont_(soundfont), window_(window), helpHost_(QString::fromLatin1(kDefaultHelpHost)) {}

void HelpCommands::OnHelpGuide(const QString& page) {
    // Made on first use: it reads every page of the guide.
    if (helpWindow_ == nullptr) {
        helpWindow_ = new help::HelpWindow(&window_);
    }
    helpWindow_->Open(page);
}

void HelpCommands::OnOnlineHelpRequested() {
    // Without a host there is no page to open: the guide is the help.
    if (helpHost_.trimmed().isEmpty()) {
        OnHelpGuide();
        return;
    }
    OnOnlineHelp(&window_, helpHost_);
}

void HelpCommands::OnAbout() {
    AboutDialog dialog(soundfont_, &window_);
    dialog.exec();
}

}  // namespace sonvale
