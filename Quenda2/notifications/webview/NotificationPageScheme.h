#pragma once

// Serves the pages of the notification views to the web engine under a scheme of their own, so
// that a page of any size loads (a data: URL stops at 2 MB and the engine then shows nothing).
// Each view model puts its page under an address of its own and takes it back when it goes. The
// handler the web engine asks is in the web engine's module (NotificationWebEngineModule.h); it
// reads the pages from here. Main thread only.

#include <QByteArray>
#include <QHash>
#include <QUrl>

class QObject;

namespace quenda {

class NotificationPageScheme {
public:
    static constexpr const char* scheme = "quenda-notification-page";

    static NotificationPageScheme& shared();
    // Makes `profile` (a WebEngineProfile) answer the scheme. The web engine has started
    // (startNotificationWebEngine), as it has for any profile to exist.
    static void installOn(QObject* profile);

    // A new address for the page of `owner`'s load number `load`.
    static QUrl address(const void* owner, quint64 load);
    void put(const QUrl& url, QByteArray html);
    void remove(const QUrl& url);
    // The page put under `url`; null when there is none.
    const QByteArray* page(const QUrl& url) const;

private:
    NotificationPageScheme() = default;
    QHash<QUrl, QByteArray> pages_;
};

} // namespace quenda
