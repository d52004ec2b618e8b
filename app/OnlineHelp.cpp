/*
 * Builds the help page's URL from a configured host and opens it in the browser. The host is
 * checked step by step, and the first failed check returns an empty, hence invalid, URL with a
 * reason, which the opening function shows in a warning.
 */
#include "app/OnlineHelp.h"

#include <QDesktopServices>
#include <QMessageBox>

#include "app/Tr.h"
#include "app/Version.h"

namespace sonvale {
namespace {

const char* const kHelpPath = "/Sonvale/";
const char* const kHelpBuild = "20221215";

}  // namespace

QUrl OnlineHelpUrl(const QString& host, QString& error) {
    const QUrl base(host.trimmed(), QUrl::StrictMode);
    // A relative URL is one without a scheme, so a bare host name stops here.
    if (!base.isValid() || base.isRelative()) {
        error = Tr("'{}' is not a valid address.", host);
        return {};
    }
    // A name followed by a colon and a port parses with the name as its scheme, so it gets past
    // the check above and is refused here.
    if (base.scheme() != QLatin1String("http") && base.scheme() != QLatin1String("https")) {
        error = Tr("The scheme of '{}' must be http or https.", host);
        return {};
    }
    if (base.host().isEmpty()) {
        error = Tr("'{}' lacks a host name.", host);
        return {};
    }
    // A lone trailing slash and a port are accepted; the slash is replaced by the help path below.
    const bool onlyHost = (base.path().isEmpty() || base.path() == QLatin1String("/")) &&
                          !base.hasQuery() && !base.hasFragment() && base.userInfo().isEmpty();
    if (!onlyHost) {
        error = Tr("'{}' may hold only a scheme and a host name (with a port if need be).", host);
        return {};
    }
    QUrl url = base;
    url.setPath(QString::fromLatin1(kHelpPath));
    url.setQuery(QStringLiteral("s=Sonvale&v=%1&b=%2")
                     .arg(QLatin1String(version::kShort), QLatin1String(kHelpBuild)));
    return url;
}

void OnOnlineHelp(QWidget* parent, const QString& host) {
    const QString caption = Tr("Sonvale");
    QString error;
    const QUrl url = OnlineHelpUrl(host, error);
    // The URL's validity decides, since the error text is written only on failure.
    if (!url.isValid()) {
        QMessageBox::warning(
            parent, caption,
            Tr("The online help's address is set wrongly: {}\n"
               "In the settings, set HelpHost to an address starting with http or https.",
               error));
        return;
    }
    if (!QDesktopServices::openUrl(url)) {
        QMessageBox::warning(parent, caption, Tr("Cannot open the help page: {}", url.toString()));
    }
}

}  // namespace sonvale
