/*
 * Keeps HTML pages in a process-wide table keyed by address; the lookup handed to the engine's
 * module reads from it when a profile requests one.
 */
#include "NotificationPageScheme.h"

#include "NotificationWebEngine.h"
#include "NotificationWebEngineModule.h"

namespace quenda {

NotificationPageScheme& NotificationPageScheme::shared()
{
    static auto* pages = new NotificationPageScheme();
    return *pages;
}

void NotificationPageScheme::installOn(QObject* profile)
{
    if (const NotificationWebEngineModule* module = notificationWebEngineModule(); module != nullptr) {
        module->installScheme(profile, scheme, [](const QUrl& url) { return shared().page(url); });
    }
}

QUrl NotificationPageScheme::address(const void* owner, quint64 load)
{
    // Owner 0x7f10 with load 3 ends in page-7f10-3: hex without a prefix, then decimal, so each
    // load number changes the address.
    return QUrl(QStringLiteral("%1:page-%2-%3")
                    .arg(QLatin1String(scheme))
                    .arg(quintptr(owner), 0, 16)
                    .arg(load));
}

void NotificationPageScheme::put(const QUrl& url, QByteArray html)
{
    pages_.insert(url, std::move(html));
}

void NotificationPageScheme::remove(const QUrl& url)
{
    pages_.remove(url);
}

const QByteArray* NotificationPageScheme::page(const QUrl& url) const
{
    const auto found = pages_.constFind(url);
    // Points into the hash, so use it before the next put or remove.
    return found == pages_.constEnd() ? nullptr : &found.value();
}

} // namespace quenda
