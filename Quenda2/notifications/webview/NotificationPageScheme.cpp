#include "NotificationPageScheme.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QtWebEngineQuick/qquickwebengineprofile.h>

namespace quenda {

void NotificationPageScheme::registerScheme()
{
    QWebEngineUrlScheme pageScheme(scheme);
    pageScheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(pageScheme);
}

NotificationPageScheme& NotificationPageScheme::shared()
{
    static auto* handler = new NotificationPageScheme();
    return *handler;
}

void NotificationPageScheme::installOn(QObject* profile)
{
    auto* quickProfile = qobject_cast<QQuickWebEngineProfile*>(profile);
    if (quickProfile && quickProfile->urlSchemeHandler(scheme) == nullptr) {
        quickProfile->installUrlSchemeHandler(scheme, &shared());
    }
}

QUrl NotificationPageScheme::address(const void* owner, quint64 load)
{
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

void NotificationPageScheme::requestStarted(QWebEngineUrlRequestJob* job)
{
    // Only the main frame's load of a page put here, and only from the page itself: nothing of
    // the page can read another view's page.
    const auto page = pages_.constFind(job->requestUrl());
    if (page == pages_.constEnd() || job->initiator().isValid()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* body = new QBuffer(job);
    body->setData(*page);
    body->open(QIODevice::ReadOnly);
    job->reply(QByteArrayLiteral("text/html;charset=utf-8"), body);
}

} // namespace quenda
