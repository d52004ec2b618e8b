#pragma once

#include <QString>
#include <QUrl>

class QWidget;

namespace sonvale {

// The scheme and host of the online help when nothing else is set.
inline constexpr const char* kDefaultHelpHost = "https://sonvale.example";

// The help page under `host`, which must be an http or https scheme with a
// host and nothing else; an invalid URL, with `error` saying why, otherwise.
QUrl OnlineHelpUrl(const QString& host, QString& error);

// 在线帮助: opens the help page under `host` in the user's browser, or says
// over `parent` what is wrong with the setting.
void OnOnlineHelp(QWidget* parent, const QString& host);

}  // namespace sonvale
