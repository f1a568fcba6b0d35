/*
 * Decides when the notification page is loaded or zoomed and carries messages between the page and
 * the coordinator. Content and zoom set before the view is ready are just stored; viewReady() then
 * does the first load, and later changes go through update(), which judges zoom and reload
 * separately. load() hands the page over inline or, when it is too large, through the shared page
 * scheme, together with the script to inject. What that script posts comes back through the
 * message handler to the coordinator, which holds the host's callbacks.
 */
#include "CustomNotificationWebViewModel.h"

#include "NotificationPageScheme.h"
#include "NotificationWebEngine.h"

#include <QFile>

#include <utility>

namespace quenda {

namespace {

// Queues the messages posted before the web channel is up, then posts through the channel's
// "qnNotification" object. Runs in the same isolated world as the page script, after
// qwebchannel.js. It also turns off pinch zoom on touch screens: the page zoom is the view's.
constexpr const char* customWebViewPoster = R"js((function () {
  document.documentElement.style.touchAction = "pan-x pan-y";
  var qnQueue = [];
  var qnHandler = null;
  window.qnNotificationPost = function (message) {
    if (qnHandler) { qnHandler.postMessage(message); } else { qnQueue.push(message); }
  };
  new QWebChannel(qt.webChannelTransport, function (channel) {
    qnHandler = channel.objects.qnNotification;
    qnQueue.forEach(function (message) { qnHandler.postMessage(message); });
    qnQueue = [];
  });
})();
)js";

// Whether the page, as the data: URL the engine loads it through, stays under the engine's 2 MB.
bool fitsDataURL(const QString& html)
{
    constexpr qsizetype dataURLLimit = 2 * 1024 * 1024 - 4096;
    return html.size() * 3 < dataURLLimit || QUrl::toPercentEncoding(html).size() < dataURLLimit;
}

// The resource is read on the first call and kept for the life of the process, including the empty
// string that a failed open gives.
QString customWebViewChannelLibrary()
{
    // Qt's own client of the web channel, from the resources of Qt WebChannel.
    static const QString library = [] {
        QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        if (!file.open(QIODevice::ReadOnly)) {
            return QString();
        }
        return QString::fromUtf8(file.readAll());
    }();
    return library;
}

} // namespace

CustomNotificationMessageHandler::CustomNotificationMessageHandler(std::function<void(const QVariant&)> receive,
                                                                   QObject* parent)
    : QObject(parent)
    , receive_(std::move(receive))
{
}

void CustomNotificationMessageHandler::postMessage(const QVariant& body)
{
    // Calling an empty std::function would throw, so without a receiver the message is dropped.
    if (receive_) {
        receive_(body);
    }
}

// The coordinator starts with empty callbacks, filled in later by the setters. The handler's
// lambda uses coordinator_, which is declared before handler_ and so is built earlier and
// destroyed later.
CustomNotificationWebViewModel::CustomNotificationWebViewModel(QObject* parent)
    : QObject(parent)
    , coordinator_({}, {})
    , handler_([this](const QVariant& body) { coordinator_.didReceiveMessage(body); })
{
}

// The poster script looks the object up by the literal qnNotification, so this name and that
// literal have to agree.
QString CustomNotificationWebViewModel::messageHandlerName()
{
    return QString::fromUtf8(CustomNotificationWebView::messageHandlerName.data(),
                             qsizetype(CustomNotificationWebView::messageHandlerName.size()));
}

void CustomNotificationWebViewModel::setCustom(const InAppNotification::Custom& custom)
{
    custom_ = custom;
    update();
}

void CustomNotificationWebViewModel::setZoom(double zoom)
{
    zoom_ = zoom;
    emit zoomChanged();
    update();
}

// Does not run update(): swapping a callback neither reloads the page nor changes its zoom.
void CustomNotificationWebViewModel::setOnOpenLink(std::function<void(const QUrl&)> onOpenLink)
{
    coordinator_.onOpenLink = std::move(onOpenLink);
}

void CustomNotificationWebViewModel::setOnContentHeight(std::function<void(double)> onContentHeight)
{
    coordinator_.onContentHeight = std::move(onContentHeight);
}

CustomNotificationWebViewModel::~CustomNotificationWebViewModel()
{
    // pageURL_ is set just for a page served through the scheme. The shared scheme object outlives
    // this model, so the page has to be taken out of it here.
    if (!pageURL_.isEmpty()) {
        NotificationPageScheme::shared().remove(pageURL_);
    }
}

bool CustomNotificationWebViewModel::startWebEngine()
{
    return startNotificationWebEngine();
}

void CustomNotificationWebViewModel::viewReady(double pageZoom, QObject* profile)
{
    // The profile answers the view's scheme only once a page needs it.
    profile_ = profile;
    pageZoom_ = pageZoom;
    viewReady_ = true;
    // Calls load() directly, so the first page is loaded without asking needsReload(). The fields
    // above must be set first, because load() uses the profile.
    load();
}

void CustomNotificationWebViewModel::pageZoomChanged(double pageZoom)
{
    // Records the view's zoom without answering it. If zoom_ is 1.5 and the view reports 1.0, the
    // difference is weighed at the next update().
    pageZoom_ = pageZoom;
}

bool CustomNotificationWebViewModel::acceptNavigation(const QUrl& url, bool linkActivated, bool isMainFrame)
{
    using Kind = CustomNotificationWebView::Coordinator::NavigationKind;
    return coordinator_.decidePolicy(url, linkActivated ? Kind::linkActivated : Kind::other, isMainFrame);
}

void CustomNotificationWebViewModel::refuseNewWindow(const QUrl& url)
{
    coordinator_.refuseNewWindow(url);
}

void CustomNotificationWebViewModel::pageFailedToShow()
{
    // Repeated reports for one page emit a single change; load() clears the flag for the next
    // page.
    if (!pageFailed_) {
        pageFailed_ = true;
        emit pageFailedChanged();
    }
}

void CustomNotificationWebViewModel::update()
{
    if (!viewReady_) {
        return;
    }
    if (CustomNotificationWebView::needsZoom(pageZoom_, zoom_)) {
        // Stored before the signal, so a pageZoomChanged() call made while it is handled is not
        // overwritten afterwards.
        pageZoom_ = zoom_;
        emit zoomRequested(zoom_);
    }
    if (CustomNotificationWebView::needsReload(coordinator_.loadedCustom, custom_)) {
        load();
    }
}

void CustomNotificationWebViewModel::load()
{
    // Recorded before any signal goes out, so an update() triggered by one of them compares
    // against the content now being loaded.
    coordinator_.loadedCustom = custom_;
    if (pageFailed_) {
        pageFailed_ = false;
        emit pageFailedChanged();
    }
    auto& pages = NotificationPageScheme::shared();
    if (!pageURL_.isEmpty()) {
        pages.remove(pageURL_);
        // An empty pageURL_ also marks the inline way further down, so the old address must not
        // linger.
        pageURL_.clear();
    }
    const QString html = QString::fromStdString(CustomNotificationWebView::pageHTML(custom_));
    if (fitsDataURL(html)) {
        coordinator_.expectOwnLoad();
    } else {
        // Beyond the data: URL's 2 MB the engine shows nothing: the page is served instead.
        if (profile_) {
            // Skipped when viewReady() got no profile or the profile has since been destroyed, as
            // QPointer then reads null.
            NotificationPageScheme::installOn(profile_);
        }
        // The counter gives each served load of this model a new number, and this tells models
        // apart.
        pageURL_ = NotificationPageScheme::address(this, ++loads_);
        // The page has to be in place before loadRequested makes the view ask for its address.
        pages.put(pageURL_, html.toUtf8());
        coordinator_.expectOwnLoad(pageURL_);
    }
    emit pageURLChanged();
    // loadRequested carries the zoom itself, so the new value counts as applied and the next
    // update() need not request it again.
    pageZoom_ = zoom_;
    emit loadRequested(pageURL_.isEmpty() ? html : QString(), pageURL_, pageScript(), zoom_);
}

QString CustomNotificationWebViewModel::pageScript() const
{
    // The order matters: the poster creates a QWebChannel as soon as it runs, so the library must
    // come first. The measurement script depends on whether the content has a click URL, which is
    // why the text is put together for each load.
    return customWebViewChannelLibrary() + QLatin1Char('\n') + QString::fromUtf8(customWebViewPoster)
           + QString::fromStdString(CustomNotificationWebView::measurementScript(custom_.clickURL.has_value()));
}

} // namespace quenda
