#pragma once

// Serves the pages of the notification views to the web engine under a scheme of their own, so
// that a page of any size loads (a data: URL stops at 2 MB and the engine then shows nothing).
// Each view model puts its page under an address of its own and takes it back when it goes.
// Main thread only.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

namespace quenda {

class NotificationPageScheme : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    static constexpr const char* scheme = "quenda-notification-page";

    // Declares the scheme to the web engine: before the engine starts.
    static void registerScheme();
    static NotificationPageScheme& shared();
    // Makes `profile` (a WebEngineProfile) answer the scheme.
    static void installOn(QObject* profile);

    // A new address for the page of `owner`'s load number `load`.
    static QUrl address(const void* owner, quint64 load);
    void put(const QUrl& url, QByteArray html);
    void remove(const QUrl& url);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    QHash<QUrl, QByteArray> pages_;
};

} // namespace quenda
