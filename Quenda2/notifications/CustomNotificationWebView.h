#pragma once

#include <Quenda2/notifications/InAppNotification.h>

#include <QUrl>
#include <QVariant>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quenda {

// What the page view of a custom notification shows and decides, without the web engine: the
// page it loads, the script it installs, when it loads again, and the coordinator that answers
// the page's messages and navigations. The web view itself (Quenda.NotificationWebView) only
// carries these decisions out.
struct CustomNotificationWebView {
    // The name the page script posts its messages to.
    static constexpr std::string_view messageHandlerName = "qnNotification";

    // The fourteen rules of the Markdown page, one per line, no line feed after the last.
    static std::string styleSheet();
    // GitHub-flavoured Markdown to HTML through cmark-gfm: its default options (raw HTML is
    // left out) with the core extensions table, strikethrough, autolink and task list.
    static std::string renderMarkdown(std::string_view source);
    // The page document around HTML rendered from Markdown.
    static std::string markdownPage(std::string_view renderedBody);
    // What the web view loads: HTML content unchanged, Markdown content in the page document.
    static std::string pageHTML(const InAppNotification::Custom& custom);
    // The page script: reports the content height at once, on load and on every resize of the
    // body; with a click URL it also shows the pointer and reports clicks outside links. It
    // posts through the function `qnNotificationPost(message)`, which the web view defines
    // before it in the same isolated script world.
    static std::string measurementScript(bool hasClickURL);

    // Whether an update must load the page again: nothing loaded yet, or any field differs.
    static bool needsReload(const std::optional<InAppNotification::Custom>& loaded,
                            const InAppNotification::Custom& custom);
    // Whether an update must set the page zoom: it differs, or either value is not a number.
    static bool needsZoom(double pageZoom, double zoom);
    // The links a notification may hand to the desktop: http and https only, since the page is
    // remote content and must not open files, other programs' schemes or scripts.
    static bool isOpenableLink(const QUrl& url);

    class Coordinator;
};

// The web view's message handler, navigation policy and new-window policy, on the main thread.
class CustomNotificationWebView::Coordinator {
public:
    enum class NavigationKind { linkActivated, other };

    std::function<void(const QUrl&)> onOpenLink;
    std::function<void(double)> onContentHeight;
    std::optional<InAppNotification::Custom> loadedCustom;

    Coordinator(std::function<void(const QUrl&)> openLink, std::function<void(double)> contentHeight);

    // A message the page script posted: {"kind": "height", "value": n > 0} reports the height,
    // {"kind": "click"} opens the click URL of the loaded content; anything else is ignored.
    void didReceiveMessage(const QVariant& body) const;

    using Clock = std::chrono::steady_clock;
    // How long after the user's press in the view a link, a click or a new window may leave it:
    // the page's own scripts navigate and click without one.
    static constexpr std::chrono::milliseconds pressWindow{1000};

    // The view is about to load its own page: from `url` when it is served under the view's own
    // scheme, else through a data: URL. That one main-frame navigation is let through, no
    // page-initiated one.
    void expectOwnLoad(std::optional<QUrl> url = std::nullopt)
    {
        ownLoadPending_ = true;
        ownLoadURL_ = std::move(url);
    }
    // The user pressed a mouse button in the view.
    void notePress() { lastPress_ = now(); }
    // Whether a navigation may go on. "about:" URLs, navigations without a URL and the view's
    // own load are allowed; every other is cancelled, an activated link going to onOpenLink
    // when it is http(s) and follows a press.
    bool decidePolicy(const QUrl& url, NavigationKind kind, bool isMainFrame);
    // A request to open a new window: refused; an http(s) URL that follows a press goes to
    // onOpenLink.
    void refuseNewWindow(const QUrl& url) const;

    // Where the coordinator reads the time (tests move it).
    std::function<Clock::time_point()> now = [] { return Clock::now(); };

private:
    void openIfAllowed(const QUrl& url) const;
    bool followsPress() const;

    bool ownLoadPending_ = false;
    std::optional<QUrl> ownLoadURL_;
    std::optional<Clock::time_point> lastPress_;
};

} // namespace quenda
