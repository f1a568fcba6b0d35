// The web engine's module: the one symbol the program looks up in it gives the table of what it
// does with the engine.
#include "../NotificationWebEngineModule.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QtWebEngineQuick/qquickwebengineprofile.h>

namespace {

using PageLookup = const QByteArray* (*)(const QUrl&);

class NotificationPageHandler final : public QWebEngineUrlSchemeHandler {
public:
    explicit NotificationPageHandler(PageLookup page) : page_(page) {}

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        // Only the main frame's load of a page put there, and only from the page itself: nothing
        // of the page can read another view's page.
        const QByteArray* page = page_(job->requestUrl());
        if (page == nullptr || job->initiator().isValid()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* body = new QBuffer(job);
        body->setData(*page);
        body->open(QIODevice::ReadOnly);
        job->reply(QByteArrayLiteral("text/html;charset=utf-8"), body);
    }

private:
    PageLookup page_;
};

void registerPageScheme(const char* scheme)
{
    QWebEngineUrlScheme pageScheme(scheme);
    pageScheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(pageScheme);
}

void installPageScheme(QObject* profile, const char* scheme, PageLookup page)
{
    auto* quickProfile = qobject_cast<QQuickWebEngineProfile*>(profile);
    if (quickProfile == nullptr || quickProfile->urlSchemeHandler(scheme) != nullptr) {
        return;
    }
    // One handler for every profile: the pages are the process's.
    static auto* handler = new NotificationPageHandler(page);
    quickProfile->installUrlSchemeHandler(scheme, handler);
}

const quenda::NotificationWebEngineModule notificationWebEngine{registerPageScheme, installPageScheme};

} // namespace

extern "C" const quenda::NotificationWebEngineModule* quendaNotificationWebEngineModule()
{
    return &notificationWebEngine;
}
