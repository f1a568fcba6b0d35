/*
 * Checks the custom notification view through its static functions and its coordinator, without
 * creating the view itself. The first tests compare the page text, the style sheet, the Markdown
 * output and the injected script with expected strings. The middle ones feed the coordinator
 * made-up script messages, navigations and window requests, and read what it passed to its two
 * callbacks: addresses to open outside and page heights. Addresses go out only shortly after a
 * press, so these tests note a press on a replaced clock first. The last tests cover the decisions
 * to reload the page and to set the zoom.
 */
#include <Quenda2/notifications/CustomNotificationWebView.h>

#include <gtest/gtest.h>

#include <chrono>

#include <QVariantMap>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using quenda::CustomNotificationWebView;
using quenda::InAppNotification;
using Coordinator = CustomNotificationWebView::Coordinator;

// Written out in full, so a change to the page head or to a single style rule has to be repeated
// here. The last rule is followed directly by the closing style tag, because the sheet does not
// end in a line feed.
constexpr const char* expectedCustomPageHead =
    "<!doctype html>\n"
    "<html><head><meta charset=\"utf-8\"><style>"
    ":root { color-scheme: light dark; }\n"
    "html, body { margin: 0; background: Canvas; color: CanvasText; }\n"
    "body { font: -apple-system-body; font-size: 13px; line-height: 1.5; padding: 20px 22px 22px; }\n"
    "h1 { font-size: 20px; font-weight: 600; margin: 0 0 8px; }\n"
    "h2 { font-size: 15px; font-weight: 600; margin: 18px 0 6px; }\n"
    "h3 { font-size: 13px; font-weight: 600; margin: 14px 0 4px; }\n"
    "p, ul, ol { margin: 0 0 10px; }\n"
    "ul, ol { padding-left: 20px; }\n"
    "li { margin: 2px 0; }\n"
    "a { color: #FF5F2E; text-decoration: none; }\n"
    "a:hover { text-decoration: underline; }\n"
    "img { max-width: 100%; border-radius: 8px; }\n"
    "code { font: 12px ui-monospace, monospace; }\n"
    "hr { border: 0; border-top: 1px solid color-mix(in srgb, CanvasText 15%, transparent); margin: 16px 0; }"
    "</style></head>\n"
    "<body>";

// Sets only the format and the source; the other fields keep their defaults, so there is no click
// URL until a test gives one.
InAppNotification::Custom customPageContent(InAppNotification::CustomFormat format, std::string source)
{
    InAppNotification::Custom custom;
    custom.format = format;
    custom.source = std::move(source);
    return custom;
}

TEST(CustomNotificationWebViewTests, MarkdownGetsThePageDocument)
{
    const auto markdown = customPageContent(InAppNotification::CustomFormat::markdown, "Hello *there*");
    // The rendered fragment brings its own line feed after the paragraph, so the closing tags
    // start on a new line without the page adding one.
    EXPECT_EQ(CustomNotificationWebView::pageHTML(markdown),
              std::string(expectedCustomPageHead) + "<p>Hello <em>there</em></p>\n</body></html>");
}

// HTML content gets neither the page head nor the style sheet. The script element and the line
// feed inside the paragraph must come through unchanged, since the source is a page of its own.
TEST(CustomNotificationWebViewTests, HTMLIsShownExactlyAsSent)
{
    const std::string source = "<p style=\"color:red\">Hi <script>x()</script>\n</p>";
    EXPECT_EQ(CustomNotificationWebView::pageHTML(customPageContent(InAppNotification::CustomFormat::html, source)),
              source);
}

TEST(CustomNotificationWebViewTests, StyleSheetIsFourteenRulesWithoutATrailingLineFeed)
{
    const std::string sheet = CustomNotificationWebView::styleSheet();
    // Fourteen rules joined by line feeds need thirteen of them; a fifteenth rule, or a line feed
    // after the last one, would make the count 14.
    EXPECT_EQ(std::count(sheet.begin(), sheet.end(), '\n'), 13);
    EXPECT_NE(sheet.back(), '\n');
}

TEST(CustomNotificationWebViewTests, MarkdownRendersGitHubFlavouredSyntax)
{
    struct Case {
        const char* source;
        const char* html;
    };
    const std::vector<Case> cases = {
        {"# Welcome", "<h1>Welcome</h1>\n"},
        {"## News\n\ntext", "<h2>News</h2>\n<p>text</p>\n"},
        {"- one\n- two", "<ul>\n<li>one</li>\n<li>two</li>\n</ul>\n"},
        {"1. first", "<ol>\n<li>first</li>\n</ol>\n"},
        {"[Quenda](https://example.com/q)", "<p><a href=\"https://example.com/q\">Quenda</a></p>\n"},
        {"| a | b |\n|---|---|\n| 1 | 2 |",
         "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td>1</td>\n"
         "<td>2</td>\n</tr>\n</tbody>\n</table>\n"},
        {"~~gone~~", "<p><del>gone</del></p>\n"},
        {"see www.example.com", "<p>see <a href=\"http://www.example.com\">www.example.com</a></p>\n"},
        {"- [x] done", "<ul>\n<li><input type=\"checkbox\" checked=\"\" disabled=\"\" /> done</li>\n</ul>\n"},
        // Default options: raw HTML and unsafe link schemes are left out.
        {"<b>hi</b>", "<p><!-- raw HTML omitted -->hi<!-- raw HTML omitted --></p>\n"},
        {"[x](javascript:alert(1))", "<p><a href=\"\">x</a></p>\n"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CustomNotificationWebView::renderMarkdown(c.source), c.html) << c.source;
    }
}

TEST(CustomNotificationWebViewTests, MeasurementScriptReportsClicksOnlyWithAClickURL)
{
    const std::string plain = CustomNotificationWebView::measurementScript(false);
    const std::string clickable = CustomNotificationWebView::measurementScript(true);
    // Both variants must report the height, rounded up, and again when the page loads or changes
    // size. The script is searched for these fragments and not run, so rewording it can fail the
    // test without changing its behaviour.
    for (const std::string& script : {plain, clickable}) {
        EXPECT_NE(script.find("kind: \"height\""), std::string::npos);
        EXPECT_NE(script.find("Math.ceil"), std::string::npos);
        EXPECT_NE(script.find("ResizeObserver"), std::string::npos);
        EXPECT_NE(script.find("\"load\""), std::string::npos);
    }
    // Without a click URL the page must not look clickable either, so the pointer cursor has to be
    // missing together with the click message.
    EXPECT_EQ(plain.find("kind: \"click\""), std::string::npos);
    EXPECT_EQ(plain.find("cursor"), std::string::npos);
    EXPECT_NE(clickable.find("kind: \"click\""), std::string::npos);
    EXPECT_NE(clickable.find("cursor = \"pointer\""), std::string::npos);
    // The clickable script has to look for an enclosing link, which is how a click on a link can
    // be told from a click elsewhere on the page.
    EXPECT_NE(clickable.find("closest(\"a[href]\")"), std::string::npos);
}

// A coordinator whose user has just pressed in the view, on a clock the test moves.
struct CoordinatorProbe {
    // The clock is replaced before the press is noted, so the press and the later checks are
    // measured on the same test time.
    CoordinatorProbe()
    {
        coordinator.now = [this] { return time; };
        coordinator.notePress();
    }
    std::vector<QUrl> opened;
    std::vector<double> heights;
    // Stays at 100 seconds unless a test changes it, so the noted press counts as having just
    // happened.
    Coordinator::Clock::time_point time{std::chrono::seconds(100)};
    // Both callbacks hold the address of this probe and write into its vectors, so a probe has to
    // stay where it was built. Being declared last, the coordinator is built after those vectors
    // and destroyed before them.
    Coordinator coordinator{[this](const QUrl& url) { opened.push_back(url); },
                            [this](double height) { heights.push_back(height); }};
};

TEST(CustomNotificationWebViewTests, HeightMessagesNeedAPositiveNumber)
{
    struct Case {
        QVariant body;
        std::vector<double> heights;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Only a map whose kind is exactly "height" and whose value is a number above zero gets
    // through. QVariant would convert the text "120" to 120 and true to 1, so the type has to be
    // checked before the value is read. NaN must fail as well, although it is neither zero nor
    // negative.
    const std::vector<Case> cases = {
        {QVariantMap{{"kind", "height"}, {"value", 12.5}}, {12.5}},
        {QVariantMap{{"kind", "height"}, {"value", 240}}, {240}},
        {QVariantMap{{"kind", "height"}, {"value", 0}}, {}},
        {QVariantMap{{"kind", "height"}, {"value", -3}}, {}},
        {QVariantMap{{"kind", "height"}, {"value", nan}}, {}},
        {QVariantMap{{"kind", "height"}, {"value", "120"}}, {}},
        {QVariantMap{{"kind", "height"}, {"value", true}}, {}},
        {QVariantMap{{"kind", "height"}}, {}},
        {QVariantMap{{"kind", "Height"}, {"value", 10}}, {}},
        {QVariantMap{{"value", 10}}, {}},
        {QVariant(QStringLiteral("height")), {}},
        {QVariant(), {}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // A new probe for each case keeps a height accepted earlier from showing up in the next
        // comparison.
        CoordinatorProbe probe;
        probe.coordinator.didReceiveMessage(cases[i].body);
        EXPECT_EQ(probe.heights, cases[i].heights) << "case " << i;
        EXPECT_TRUE(probe.opened.empty());
    }
}

TEST(CustomNotificationWebViewTests, ClickMessagesOpenTheClickURLOfTheLoadedContent)
{
    struct Case {
        std::optional<QUrl> clickURL;
        bool loaded;
        std::vector<QUrl> opened;
    };
    // The address comes from the content that is loaded, never from the message. With nothing
    // loaded the click has no target, and a loaded address still has to be http or https before it
    // is handed out.
    const std::vector<Case> cases = {
        {QUrl("https://example.com/promo"), true, {QUrl("https://example.com/promo")}},
        {QUrl("http://example.com/promo"), true, {QUrl("http://example.com/promo")}},
        {std::nullopt, true, {}},
        {QUrl("https://example.com/promo"), false, {}},
        // Remote content does not open files, other programs' schemes or scripts.
        {QUrl("file:///etc/passwd"), true, {}},
        {QUrl("quenda2://signin?token=x"), true, {}},
        {QUrl("javascript:alert(1)"), true, {}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        CoordinatorProbe probe;
        if (cases[i].loaded) {
            auto custom = customPageContent(InAppNotification::CustomFormat::html, "<p>x</p>");
            custom.clickURL = cases[i].clickURL;
            probe.coordinator.loadedCustom = custom;
        }
        // The page says only that it was clicked; the message has no field for an address.
        probe.coordinator.didReceiveMessage(QVariantMap{{"kind", "click"}});
        EXPECT_EQ(probe.opened, cases[i].opened) << "case " << i;
        EXPECT_TRUE(probe.heights.empty());
    }
}

TEST(CustomNotificationWebViewTests, NavigationsOtherThanAboutAndTheOwnLoadAreCancelled)
{
    using Kind = Coordinator::NavigationKind;
    struct Case {
        QUrl url;
        Kind kind;
        bool allowed;
        std::vector<QUrl> opened;
    };
    // Two outcomes are checked for each address: whether the view itself goes there, and whether
    // the address is handed out. An http or https link is cancelled in the view and opened
    // outside, while the same address reached without a link is only cancelled. Blank and empty
    // addresses stay inside the view. A data address is refused here because no load of the view's
    // own was announced.
    const std::vector<Case> cases = {
        {QUrl("https://example.com/a"), Kind::linkActivated, false, {QUrl("https://example.com/a")}},
        {QUrl("http://example.com/a"), Kind::linkActivated, false, {QUrl("http://example.com/a")}},
        {QUrl("https://example.com/a"), Kind::other, false, {}},
        {QUrl("file:///etc/passwd"), Kind::linkActivated, false, {}},
        {QUrl("javascript:alert(1)"), Kind::linkActivated, false, {}},
        {QUrl("quenda2://signin?token=x"), Kind::linkActivated, false, {}},
        {QUrl("data:text/html,<p>x</p>"), Kind::linkActivated, false, {}},
        {QUrl("data:text/html,<p>x</p>"), Kind::other, false, {}},
        {QUrl("about:blank"), Kind::other, true, {}},
        {QUrl("about:blank"), Kind::linkActivated, true, {}},
        {QUrl(), Kind::other, true, {}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        CoordinatorProbe probe;
        // The last argument says that the navigation concerns the main frame.
        EXPECT_EQ(probe.coordinator.decidePolicy(cases[i].url, cases[i].kind, true), cases[i].allowed) << "case " << i;
        EXPECT_EQ(probe.opened, cases[i].opened) << "case " << i;
    }
}

TEST(CustomNotificationWebViewTests, OnlyTheViewsOwnLoadPassesAsData)
{
    CoordinatorProbe probe;
    const QUrl ownPage("data:text/html;charset=UTF-8,%3Cp%3Ex%3C/p%3E");
    // Permits one load. The two refusals that follow must not use the permission up, or the view's
    // own load after them would be cancelled and the page would stay empty.
    probe.coordinator.expectOwnLoad();

    // A link or a frame cannot use the permission; the view's own main-frame load can, once.
    EXPECT_FALSE(probe.coordinator.decidePolicy(ownPage, Coordinator::NavigationKind::linkActivated, true));
    EXPECT_FALSE(probe.coordinator.decidePolicy(ownPage, Coordinator::NavigationKind::other, false));
    EXPECT_TRUE(probe.coordinator.decidePolicy(ownPage, Coordinator::NavigationKind::other, true));
    // The load just allowed has used up the permission, so the same address is now treated like
    // any other data address.
    EXPECT_FALSE(probe.coordinator.decidePolicy(ownPage, Coordinator::NavigationKind::other, true));
    EXPECT_TRUE(probe.opened.empty());
}

TEST(CustomNotificationWebViewTests, ALargePageServedUnderTheViewsSchemePassesOnlyAtItsOwnAddress)
{
    CoordinatorProbe probe;
    const QUrl ownPage("quenda-notification-page:page-1-1");
    EXPECT_FALSE(probe.coordinator.decidePolicy(ownPage, Coordinator::NavigationKind::other, true))
        << "not before the view loads it";
    // Naming an address binds the permission to it. The neighbouring page-1-2 is refused, and so
    // is a data address, which the call without an argument would have let through.
    probe.coordinator.expectOwnLoad(ownPage);
    EXPECT_FALSE(probe.coordinator.decidePolicy(QUrl("quenda-notification-page:page-1-2"),
                                                Coordinator::NavigationKind::other, true));
    EXPECT_FALSE(probe.coordinator.decidePolicy(QUrl("data:text/html,x"), Coordinator::NavigationKind::other, true));

    // A link or a frame cannot use the permission; the view's own main-frame load can, once.
    EXPECT_FALSE(probe.coordinator.decidePolicy(ownPage, Coordinator::NavigationKind::linkActivated, true));
    EXPECT_FALSE(probe.coordinator.decidePolicy(ownPage, Coordinator::NavigationKind::other, false));
    // Four refusals came after the permission was given, and it still holds for the one matching
    // load.
    EXPECT_TRUE(probe.coordinator.decidePolicy(ownPage, Coordinator::NavigationKind::other, true));
    EXPECT_FALSE(probe.coordinator.decidePolicy(ownPage, Coordinator::NavigationKind::other, true));
    EXPECT_TRUE(probe.opened.empty());
}

TEST(CustomNotificationWebViewTests, LinksClicksAndWindowsLeaveOnlyWithinASecondOfThePress)
{
    using namespace std::chrono_literals;
    // The limit is inclusive: 1000 ms after the press still lets an address out, 1001 ms does not.
    // In the last case no time passes either, so only the missing press can be the reason for
    // refusing.
    const struct {
        const char* name;
        std::chrono::milliseconds sincePress;
        bool pressed;
        bool leaves;
    } cases[] = {
        {"just pressed", 0ms, true, true},
        {"a second after", 1000ms, true, true},
        {"later", 1001ms, true, false},
        {"never pressed", 0ms, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QUrl> opened;
        Coordinator::Clock::time_point time{std::chrono::seconds(100)};
        // Built by hand because the probe notes a press in its constructor, which the case without
        // a press must avoid. No height messages are sent here, so the height callback is left
        // empty.
        Coordinator coordinator([&](const QUrl& url) { opened.push_back(url); }, {});
        coordinator.now = [&] { return time; };
        if (c.pressed) {
            coordinator.notePress();
        }
        // The clock moves only after the press has been noted, which makes the interval exactly
        // the one in the table.
        time += c.sincePress;
        auto custom = customPageContent(InAppNotification::CustomFormat::html, "<p>x</p>");
        custom.clickURL = QUrl("https://example.com/promo");
        coordinator.loadedCustom = custom;
        // The returned decision is ignored: the link is cancelled in the view either way, and only
        // the address handed out counts.
        coordinator.decidePolicy(QUrl("https://example.com/a"), Coordinator::NavigationKind::linkActivated, true);
        coordinator.didReceiveMessage(QVariantMap{{"kind", "click"}});
        coordinator.refuseNewWindow(QUrl("https://example.com/new"));
        // The link, the click message and the new window each hand out one address, so the total
        // is three or none. One press serves all three, so using it must not clear it.
        EXPECT_EQ(opened.size(), c.leaves ? 3u : 0u);
    }
}

TEST(CustomNotificationWebViewTests, NewWindowsAreRefusedAndHTTPLinksGoOut)
{
    CoordinatorProbe probe;
    probe.coordinator.refuseNewWindow(QUrl("https://example.com/new"));
    probe.coordinator.refuseNewWindow(QUrl("file:///tmp/x"));
    probe.coordinator.refuseNewWindow(QUrl());
    // The file address and the empty one are dropped silently, which leaves the first request as
    // the only entry.
    EXPECT_EQ(probe.opened, std::vector<QUrl>{QUrl("https://example.com/new")});
}

TEST(CustomNotificationWebViewTests, OnlyAChangedFieldReloads)
{
    // The click URL, title and summary are filled in so that clearing one of them is a real
    // change. The width and height keep their defaults, which must differ from the 500 and 300
    // used below for those cases to mean anything.
    auto base = customPageContent(InAppNotification::CustomFormat::markdown, "# Hi");
    base.clickURL = QUrl("https://example.com/c");
    base.title = "Title";
    base.summary = "Summary";

    struct Case {
        const char* what;
        // A plain function pointer is enough, since none of the lambdas in the table captures
        // anything.
        void (*change)(InAppNotification::Custom&);
        bool reloads;
    };
    const std::vector<Case> cases = {
        {"nothing", [](InAppNotification::Custom&) {}, false},
        {"format", [](InAppNotification::Custom& c) { c.format = InAppNotification::CustomFormat::html; }, true},
        {"source", [](InAppNotification::Custom& c) { c.source = "# Ho"; }, true},
        {"width", [](InAppNotification::Custom& c) { c.width = 500; }, true},
        {"height", [](InAppNotification::Custom& c) { c.height = 300; }, true},
        {"click URL", [](InAppNotification::Custom& c) { c.clickURL.reset(); }, true},
        {"title", [](InAppNotification::Custom& c) { c.title = "Other"; }, true},
        {"summary", [](InAppNotification::Custom& c) { c.summary.reset(); }, true},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of the base, so exactly one field differs when the
        // two are compared.
        InAppNotification::Custom changed = base;
        c.change(changed);
        EXPECT_EQ(CustomNotificationWebView::needsReload(base, changed), c.reloads) << c.what;
    }
    // With nothing loaded before, there is nothing to compare with and the page has to be loaded.
    EXPECT_TRUE(CustomNotificationWebView::needsReload(std::nullopt, base));
}

TEST(CustomNotificationWebViewTests, ZoomIsSetWhenItDiffersOrIsNotANumber)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double pageZoom;
        double zoom;
        bool sets;
    };
    // NaN is unequal to every number and to itself, so even the pair of two NaNs asks for the zoom
    // to be set. Only two equal, ordinary numbers leave it alone.
    const std::vector<Case> cases = {
        {1.0, 1.0, false}, {1.0, 1.25, true}, {1.25, 1.0, true}, {nan, 1.0, true}, {1.0, nan, true}, {nan, nan, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CustomNotificationWebView::needsZoom(c.pageZoom, c.zoom), c.sets) << c.pageZoom << " " << c.zoom;
    }
}

} // namespace
