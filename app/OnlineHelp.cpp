#include "app/OnlineHelp.h"

#include <QDesktopServices>
#include <QMessageBox>

#include "app/Version.h"

namespace sonvale {
namespace {

const char* const kHelpPath = "/Sonvale/";
const char* const kHelpBuild = "20221215";

}  // namespace

QUrl OnlineHelpUrl(const QString& host, QString& error) {
    const QUrl base(host.trimmed(), QUrl::StrictMode);
    if (!base.isValid() || base.isRelative()) {
        error = QStringLiteral("“%1”不是有效的网址。").arg(host);
        return {};
    }
    if (base.scheme() != QLatin1String("http") && base.scheme() != QLatin1String("https")) {
        error = QStringLiteral("“%1”的协议必须是 http 或 https。").arg(host);
        return {};
    }
    if (base.host().isEmpty()) {
        error = QStringLiteral("“%1”缺少主机名。").arg(host);
        return {};
    }
    const bool onlyHost = (base.path().isEmpty() || base.path() == QLatin1String("/")) &&
                          !base.hasQuery() && !base.hasFragment() && base.userInfo().isEmpty();
    if (!onlyHost) {
        error = QStringLiteral("“%1”只能包含协议和主机名（可带端口）。").arg(host);
        return {};
    }
    QUrl url = base;
    url.setPath(QString::fromLatin1(kHelpPath));
    url.setQuery(QStringLiteral("s=Sonvale&v=%1&b=%2")
                     .arg(QLatin1String(version::kShort), QLatin1String(kHelpBuild)));
    return url;
}

void OnOnlineHelp(QWidget* parent, const QString& host) {
    const QString caption = QStringLiteral("Sonvale");
    QString error;
    const QUrl url = OnlineHelpUrl(host, error);
    if (!url.isValid()) {
        QMessageBox::warning(parent, caption,
                             QStringLiteral("在线帮助的地址设置有误：%1\n"
                                            "请在设置中把 HelpHost 改为 http 或 https 开头的地址。")
                                 .arg(error));
        return;
    }
    if (!QDesktopServices::openUrl(url)) {
        QMessageBox::warning(parent, caption,
                             QStringLiteral("无法打开帮助页面：%1").arg(url.toString()));
    }
}

}  // namespace sonvale
