/*
 * Checks link texts by length, strict syntax and scheme, and passes on what remains: deliver sends
 * its URL through parse again, so openURL carries only links that parse returned.
 */
#include "LinkInbox.h"

#include <Quenda2/platform/AppLog.h>

namespace quenda::app {

QUrl LinkInbox::parse(const QString& text)
{
    if (text.isEmpty() || text.size() > maximumLength) {
        return {};
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String(scheme), Qt::CaseInsensitive) != 0) {
        return {};
    }
    return url;
}

bool LinkInbox::deliver(const QUrl& url)
{
    // The length limit counts the percent-encoded form here, in which a space takes three
    // characters (%20).
    const QUrl link = parse(url.toString(QUrl::FullyEncoded));
    if (link.isEmpty()) {
        // The link may carry a sign-in code: only its scheme is logged.
        AppLog::general().notice("link: ignored a link that is not of the quenda2 scheme (",
                                 sk::log::pub(url.scheme().toStdString()), ")");
        return false;
    }
    emit openURL(link);
    return true;
}

} // namespace quenda::app
