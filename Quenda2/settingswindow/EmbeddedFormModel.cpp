/*
 * Keeps the load state of one hosted web form and rules on where its view may navigate. The
 * constructor fixes the address; the view asks startWebView() before it makes web objects, and
 * loadStarted(), loadFinished() and loadFailed() then move the state that the properties show. A
 * navigation passes through acceptNavigation(), which acts on the answer of decide(). One
 * changed() signal covers all the properties that vary.
 */
#include <Quenda2/settingswindow/EmbeddedFormModel.h>

#include <Quenda2/platform/AppLog.h>
#include <Quenda2/signin/LinkOpener.h>

#include <NotificationWebEngine.h>

namespace quenda::settingswindow {

namespace {

bool isWebAddress(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// A URL without a port gets its scheme's default, so an https address with no port matches the
// same host on 443, while http and https on one host already differ by scheme.
bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

EmbeddedFormModel::EmbeddedFormModel(const QUrl& address, QString pageBackground, QObject* parent,
                                     signin::LinkOpener* links, std::function<bool()> startWebEngine)
    : QObject(parent)
    , url_(isWebAddress(address) ? address : QUrl())
    , pageBackground_(std::move(pageBackground))
    , links_(links)
    , startWebEngine_(startWebEngine ? std::move(startWebEngine) : std::function<bool()>(startNotificationWebEngine))
{
    if (url_.isEmpty()) {
        failure_ = QStringLiteral("The form address is not valid.");
    }
}

// The background is pasted unescaped into a single-quoted script string, so it must be a plain CSS
// colour with no quote, backslash or line break.
QString EmbeddedFormModel::documentStartScript() const
{
    return QStringLiteral("(function () {\n"
                          "  var style = document.createElement('style');\n"
                          "  style.textContent = 'html, body { background: ") +
           pageBackground_ +
           QStringLiteral(" !important; color-scheme: dark; }';\n"
                          // At document creation the engine may have no root element yet: the
                          // style goes in as soon as there is one.
                          "  var add = function () { document.documentElement.appendChild(style); };\n"
                          "  if (document.documentElement) { add(); }\n"
                          "  else { new MutationObserver(function (changes, watcher) {\n"
                          "    if (document.documentElement) { watcher.disconnect(); add(); }\n"
                          "  }).observe(document, { childList: true }); }\n"
                          "})();");
}

EmbeddedFormModel::Navigation EmbeddedFormModel::decide(const QUrl& target, bool opensNewWindow) const
{
    if (!isWebAddress(target)) {
        return Navigation::refuse;
    }
    // A new-window request skips this branch even for the form's own origin and ends in the
    // browser, as does any web address while url_ is empty.
    if (!opensNewWindow && !url_.isEmpty() && sameOrigin(target, url_)) {
        return Navigation::loadInView;
    }
    return Navigation::openInBrowser;
}

bool EmbeddedFormModel::acceptNavigation(const QUrl& target, bool opensNewWindow)
{
    switch (decide(target, opensNewWindow)) {
    case Navigation::loadInView:
        return true;
    case Navigation::openInBrowser:
        emit openInBrowserRequested(target);
        (links_ != nullptr ? *links_ : signin::desktopLinkOpener()).open(target);
        return false;
    case Navigation::refuse:
        return false;
    }
    return false;
}

bool EmbeddedFormModel::startWebView()
{
    // A refusal is remembered, so later calls answer false without trying the engine again.
    if (url_.isEmpty() || webEngineRefused_) {
        return false;
    }
    if (startWebEngine_()) {
        return true;
    }
    webEngineRefused_ = true;
    isLoading_ = false;
    failure_ = QString::fromUtf8(webEngineFailure);
    AppLog::general().error("Bug report form has no web view: the web engine did not start");
    emit changed();
    return false;
}

void EmbeddedFormModel::loadStarted()
{
    isLoading_ = true;
    failure_.clear();
    emit changed();
}

void EmbeddedFormModel::loadFinished()
{
    isLoading_ = false;
    hasLoaded_ = true;
    emit changed();
}

void EmbeddedFormModel::loadFailed(const QString& description, bool cancelled)
{
    // isLoading_ stays as it is, because the load that took over still has to report its own end.
    if (cancelled) {
        return;
    }
    isLoading_ = false;
    failure_ = description;
    AppLog::general().error("Bug report form failed to load: ", sk::log::pub(description.toStdString()));
    emit changed();
}

void EmbeddedFormModel::reload()
{
    // A refused engine outlasts the retry, so its message is put back instead of cleared. The
    // token grows on each call, which gives the view a new value even for two retries in a row.
    failure_ = webEngineRefused_ ? QString::fromUtf8(webEngineFailure) : QString();
    hasLoaded_ = false;
    ++reloadToken_;
    emit changed();
}

} // namespace quenda::settingswindow
