/*
 * Turns a custom notification into a page and a script, and decides what the messages and
 * navigations of that page may cause. pageHTML passes HTML through or renders Markdown into a
 * styled document; measurementScript assembles the script that posts heights and clicks. The
 * Coordinator receives those posts and judges each navigation. Its state is the loaded content, a
 * one-time permit for the view's own load and the time of the last press. The permit must be set
 * with expectOwnLoad before the load starts, and loadedCustom must be set before a click can open
 * anything.
 */
#include <Quenda2/notifications/CustomNotificationWebView.h>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

namespace quenda {

namespace {

// The system colours Canvas and CanvasText, together with color-scheme, let one set of rules serve
// both light and dark appearance.
constexpr std::string_view customPageStyleRules[] = {
    ":root { color-scheme: light dark; }",
    "html, body { margin: 0; background: Canvas; color: CanvasText; }",
    "body { font: -apple-system-body; font-size: 13px; line-height: 1.5; padding: 20px 22px 22px; }",
    "h1 { font-size: 20px; font-weight: 600; margin: 0 0 8px; }",
    "h2 { font-size: 15px; font-weight: 600; margin: 18px 0 6px; }",
    "h3 { font-size: 13px; font-weight: 600; margin: 14px 0 4px; }",
    "p, ul, ol { margin: 0 0 10px; }",
    "ul, ol { padding-left: 20px; }",
    "li { margin: 2px 0; }",
    "a { color: #FF5F2E; text-decoration: none; }",
    "a:hover { text-decoration: underline; }",
    "img { max-width: 100%; border-radius: 8px; }",
    "code { font: 12px ui-monospace, monospace; }",
    "hr { border: 0; border-top: 1px solid color-mix(in srgb, CanvasText 15%, transparent); margin: 16px 0; }",
};

// The GitHub-flavoured extensions attached to every parse; tagfilter only acts on raw HTML,
// which the default options leave out.
constexpr const char* customPageMarkdownExtensions[] = {"table", "strikethrough", "autolink", "tasklist"};

struct CustomPageParserDeleter {
    void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct CustomPageNodeDeleter {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};
// cmark's default allocator takes the rendered text from the C heap, so it goes back through free,
// not delete.
struct CustomPageTextDeleter {
    void operator()(char* text) const { std::free(text); }
};

// Opens a function expression that customPageScriptEnd closes, so the pieces parse only when
// joined in that order. The bounding box leaves out the body's margins, so they are added before
// rounding up: 300.2 + 8 + 8 gives 317. A margin that does not parse counts as 0.
constexpr std::string_view customPageHeightScript = R"js((function () {
  function qnMeasure() {
    var body = document.body;
    if (!body) { return; }
    var style = window.getComputedStyle(body);
    var height = body.getBoundingClientRect().height
      + (parseFloat(style.marginTop) || 0) + (parseFloat(style.marginBottom) || 0);
    qnNotificationPost({ kind: "height", value: Math.ceil(height) });
  }
  qnMeasure();
  window.addEventListener("load", qnMeasure);
  if (document.body && window.ResizeObserver) {
    new ResizeObserver(qnMeasure).observe(document.body);
  }
)js";

// Listens in the capture phase, so a handler on an element of the page cannot stop the event
// before it is seen here. Clicks inside a link are left out because they arrive as navigations;
// reporting them too would handle one click twice.
constexpr std::string_view customPageClickScript = R"js(  document.documentElement.style.cursor = "pointer";
  document.addEventListener("click", function (event) {
    var target = event.target;
    if (target && target.closest && target.closest("a[href]")) { return; }
    qnNotificationPost({ kind: "click" });
  }, true);
)js";

constexpr std::string_view customPageScriptEnd = "})();\n";

} // namespace

std::string CustomNotificationWebView::styleSheet()
{
    std::string sheet;
    for (std::string_view rule : customPageStyleRules) {
        if (!sheet.empty()) {
            sheet += '\n';
        }
        sheet += rule;
    }
    return sheet;
}

std::string CustomNotificationWebView::renderMarkdown(std::string_view source)
{
    // Must come before the lookups below: an extension that is not registered is not found, and
    // the loop would skip it silently.
    cmark_gfm_core_extensions_ensure_registered();
    std::unique_ptr<cmark_parser, CustomPageParserDeleter> parser(cmark_parser_new(CMARK_OPT_DEFAULT));
    for (const char* name : customPageMarkdownExtensions) {
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name)) {
            cmark_parser_attach_syntax_extension(parser.get(), extension);
        }
    }
    cmark_parser_feed(parser.get(), source.data(), source.size());
    // The finished tree belongs to the caller, but the extension list used for rendering still
    // belongs to the parser. The parser is declared first and therefore freed last, after the tree
    // and the text.
    std::unique_ptr<cmark_node, CustomPageNodeDeleter> document(cmark_parser_finish(parser.get()));
    std::unique_ptr<char, CustomPageTextDeleter> html(
        cmark_render_html(document.get(), CMARK_OPT_DEFAULT, cmark_parser_get_syntax_extensions(parser.get())));
    return html ? std::string(html.get()) : std::string();
}

std::string CustomNotificationWebView::markdownPage(std::string_view renderedBody)
{
    std::string page = "<!doctype html>\n";
    page += R"(<html><head><meta charset="utf-8"><style>)";
    page += styleSheet();
    page += "</style></head>\n<body>";
    page += renderedBody;
    page += "</body></html>";
    return page;
}

std::string CustomNotificationWebView::pageHTML(const InAppNotification::Custom& custom)
{
    switch (custom.format) {
    case InAppNotification::CustomFormat::html:
        return custom.source;
    case InAppNotification::CustomFormat::markdown:
        return markdownPage(renderMarkdown(custom.source));
    }
    // Reached only by a format value outside the two enumerators; its source is then loaded
    // unchanged.
    return custom.source;
}

std::string CustomNotificationWebView::measurementScript(bool hasClickURL)
{
    // The end piece is appended with or without the click part, since it closes the function
    // opened by the height part.
    std::string script(customPageHeightScript);
    if (hasClickURL) {
        script += customPageClickScript;
    }
    script += customPageScriptEnd;
    return script;
}

bool CustomNotificationWebView::needsReload(const std::optional<InAppNotification::Custom>& loaded,
                                            const InAppNotification::Custom& custom)
{
    return !loaded.has_value() || !(*loaded == custom);
}

bool CustomNotificationWebView::needsZoom(double pageZoom, double zoom)
{
    return std::isnan(pageZoom) || std::isnan(zoom) || pageZoom != zoom;
}

bool CustomNotificationWebView::isOpenableLink(const QUrl& url)
{
    // A host is required as well as the scheme, so a bare "https:" is refused.
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

CustomNotificationWebView::Coordinator::Coordinator(std::function<void(const QUrl&)> openLink,
                                                    std::function<void(double)> contentHeight)
    : onOpenLink(std::move(openLink))
    , onContentHeight(std::move(contentHeight))
{
}

void CustomNotificationWebView::Coordinator::didReceiveMessage(const QVariant& body) const
{
    // Types are checked, not converted, here and for the fields below, so a message of another
    // shape is dropped.
    if (body.typeId() != QMetaType::QVariantMap) {
        return;
    }
    const QVariantMap message = body.toMap();
    const QVariant kind = message.value(QStringLiteral("kind"));
    if (kind.typeId() != QMetaType::QString) {
        return;
    }
    if (kind.toString() == QLatin1String("height")) {
        const QVariant value = message.value(QStringLiteral("value"));
        switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            break;
        default:
            return;
        }
        const double height = value.toDouble();
        // NaN and infinity are no heights; "above 0" already refuses NaN.
        if (height > 0 && std::isfinite(height) && onContentHeight) {
            onContentHeight(height);
        }
    } else if (kind.toString() == QLatin1String("click")) {
        // The address comes from the loaded content and not from the message: the page can say
        // that a click happened, not where it leads.
        if (loadedCustom && loadedCustom->clickURL) {
            openIfAllowed(*loadedCustom->clickURL);
        }
    }
}

// The order of the tests matters: blank and "about:" URLs pass without using up the permit, then
// the expected own load is matched, and whatever remains is cancelled.
bool CustomNotificationWebView::Coordinator::decidePolicy(const QUrl& url, NavigationKind kind, bool isMainFrame)
{
    if (url.isEmpty() || url.scheme().compare(QLatin1String("about"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (ownLoadPending_ && isMainFrame && kind == NavigationKind::other) {
        // With an expected URL the match must be exact; without one, any data: URL counts as the
        // own load.
        const bool isOwn = ownLoadURL_ ? url == *ownLoadURL_
                                       : url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0;
        if (isOwn) {
            // The permit is used up by the first match, so a second navigation to the same URL is
            // cancelled. A navigation that does not match leaves it in place.
            ownLoadPending_ = false;
            ownLoadURL_.reset();
            return true;
        }
    }
    // Even a link that is handed on ends in false below, so the view stays on its page.
    if (kind == NavigationKind::linkActivated) {
        openIfAllowed(url);
    }
    return false;
}

void CustomNotificationWebView::Coordinator::refuseNewWindow(const QUrl& url) const
{
    if (!url.isEmpty()) {
        openIfAllowed(url);
    }
}

void CustomNotificationWebView::Coordinator::openIfAllowed(const QUrl& url) const
{
    // A page's script that sets its location or clicks a link is reported as a link activation;
    // only what follows the user's own press leaves the page.
    if (isOpenableLink(url) && onOpenLink && followsPress()) {
        onOpenLink(url);
    }
}

bool CustomNotificationWebView::Coordinator::followsPress() const
{
    if (!lastPress_) {
        return false;
    }
    // With a press at 10.0 s, 10.8 s passes, 11.0 s still passes and 11.2 s does not. A negative
    // span, possible because the clock can be replaced, is refused.
    const auto elapsed = now() - *lastPress_;
    return elapsed >= Clock::duration::zero() && elapsed <= pressWindow;
}

} // namespace quenda
