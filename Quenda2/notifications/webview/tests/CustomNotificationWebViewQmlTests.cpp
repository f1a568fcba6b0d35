#include "support/QmlFixture.h"

#include <CustomNotificationWebViewModel.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtWebEngineCore/qwebengineloadinginfo.h>

#include <chrono>
#include <vector>

Q_IMPORT_QML_PLUGIN(QuendaNotificationWebViewPlugin)

namespace {

using quenda::CustomNotificationWebViewModel;
using quenda::InAppNotification;
using quenda::ui::test::QmlFixture;

// A page load in Chromium takes a moment, far more under the sanitizers: a generous deadline
// that only guards against a hang.
constexpr std::chrono::milliseconds webViewDeadline{60000};

// Records what the view reports through the model's two callbacks.
struct WebViewReports : QObject {
    Q_OBJECT
public:
    std::vector<double> heights;
    std::vector<QUrl> openedLinks;

    void attach(CustomNotificationWebViewModel& model)
    {
        model.setOnContentHeight([this](double height) {
            heights.push_back(height);
            emit heightReported();
        });
        model.setOnOpenLink([this](const QUrl& url) {
            openedLinks.push_back(url);
            emit linkOpened();
        });
    }

signals:
    void heightReported();
    void linkOpened();
};

InAppNotification::Custom webViewMarkdown(std::string source)
{
    InAppNotification::Custom custom;
    custom.format = InAppNotification::CustomFormat::markdown;
    custom.source = std::move(source);
    return custom;
}

InAppNotification::Custom webViewHTML(std::string source)
{
    InAppNotification::Custom custom;
    custom.format = InAppNotification::CustomFormat::html;
    custom.source = std::move(source);
    return custom;
}

// The view with its model, loaded into a window; the content is set before the view exists.
struct LoadedWebView {
    CustomNotificationWebViewModel model;
    WebViewReports reports;
    QmlFixture qml;
    QQuickItem* root = nullptr;
    QObject* webView = nullptr;

    explicit LoadedWebView(const InAppNotification::Custom& custom)
    {
        reports.attach(model);
        model.setCustom(custom);
        qml.setInitialProperties({{"model", QVariant::fromValue(&model)}});
        root = qml.loadInline("import Quenda.NotificationWebView\n"
                              "CustomNotificationWebView { width: 400; height: 300 }");
        if (root != nullptr) {
            webView = qml.findObject(QStringLiteral("notificationWebView"));
        }
    }

    bool waitForHeight()
    {
        QSignalSpy spy(&reports, &WebViewReports::heightReported);
        return !reports.heights.empty() || QmlFixture::waitFor(spy, webViewDeadline);
    }

    // Waits until `count` links have gone to onOpenLink.
    bool waitForLinks(std::size_t count)
    {
        while (reports.openedLinks.size() < count) {
            QSignalSpy spy(&reports, &WebViewReports::linkOpened);
            if (!QmlFixture::waitFor(spy, webViewDeadline)) {
                return false;
            }
        }
        return true;
    }

    void clickAt(double x, double y) { qml.click(qobject_cast<QQuickItem*>(webView), Qt::LeftButton, QPointF(x, y)); }
};

// Counts the page loads the web view starts.
struct WebViewLoadCounter {
    QSignalSpy spy;

    explicit WebViewLoadCounter(QObject* webView) : spy(webView, SIGNAL(loadingChanged(QWebEngineLoadingInfo))) {}

    // The loading info has no default constructor, so QVariant::value cannot give it out.
    static QWebEngineLoadingInfo::LoadStatus statusOf(const QList<QVariant>& arguments)
    {
        return static_cast<const QWebEngineLoadingInfo*>(arguments.at(0).constData())->status();
    }
    int started() const
    {
        int count = 0;
        for (const QList<QVariant>& arguments : spy) {
            if (statusOf(arguments) == QWebEngineLoadingInfo::LoadStartedStatus) {
                ++count;
            }
        }
        return count;
    }
    int finished() const
    {
        int count = 0;
        for (const QList<QVariant>& arguments : spy) {
            const auto status = statusOf(arguments);
            if (status == QWebEngineLoadingInfo::LoadSucceededStatus
                || status == QWebEngineLoadingInfo::LoadFailedStatus) {
                ++count;
            }
        }
        return count;
    }
    bool waitForFinished(int count)
    {
        // QSignalSpy::wait waits for a new emission, whatever came before.
        while (finished() < count) {
            if (!spy.wait(int(webViewDeadline.count()))) {
                return false;
            }
        }
        return true;
    }
};

// Two links, each filling half of the page: the upper one at y 75, the lower one at y 225.
constexpr const char* webViewTwoLinks =
    R"(<a href="file:///etc/hostname" style="position:fixed;left:0;top:0;width:100%;height:50%">file</a>)"
    R"(<a href="https://example.com/news" style="position:fixed;left:0;top:50%;width:100%;height:50%">news</a>)";

TEST(CustomNotificationWebViewDrawingTests, MarkdownPageReportsItsHeight)
{
    LoadedWebView view(webViewMarkdown("# Welcome\n\nSome **news** for you.\n\n- one\n- two\n"));
    ASSERT_NE(view.root, nullptr);
    ASSERT_NE(view.webView, nullptr);

    ASSERT_TRUE(view.waitForHeight());
    EXPECT_GT(view.reports.heights.front(), 0);
}

TEST(CustomNotificationWebViewDrawingTests, ScriptsOfTheNotificationCannotPostToTheHandler)
{
    // The notification's own script tries every way a page might reach the handler.
    LoadedWebView view(webViewHTML(R"(<p>Hello</p><script>
        var spoof = { kind: "height", value: 4321 };
        try { window.webkit.messageHandlers.qnNotification.postMessage(spoof); } catch (e) {}
        try { qnNotificationPost(spoof); } catch (e) {}
        try { qt.webChannelTransport.send(JSON.stringify({ type: 6, object: "qnNotification",
              method: "postMessage", args: [spoof], id: 1 })); } catch (e) {}
        try { new QWebChannel(qt.webChannelTransport, function (c) {
              c.objects.qnNotification.postMessage(spoof); }); } catch (e) {}
        </script>)"));
    ASSERT_NE(view.webView, nullptr);
    WebViewLoadCounter loads(view.webView);

    ASSERT_TRUE(view.waitForHeight());
    ASSERT_TRUE(loads.waitForFinished(1));
    for (double height : view.reports.heights) {
        EXPECT_NE(height, 4321);
        EXPECT_GT(height, 0);
    }
}

TEST(CustomNotificationWebViewDrawingTests, OnlyHTTPLinksLeaveThePage)
{
    LoadedWebView view(webViewHTML(webViewTwoLinks));
    ASSERT_NE(view.webView, nullptr);
    ASSERT_TRUE(view.waitForHeight());

    // The file: link first: had it gone out, it would come before the https one.
    view.clickAt(200, 75);
    view.clickAt(200, 225);

    ASSERT_TRUE(view.waitForLinks(1));
    EXPECT_EQ(view.reports.openedLinks, std::vector<QUrl>{QUrl("https://example.com/news")});
}

TEST(CustomNotificationWebViewDrawingTests, ClickOutsideLinksOpensTheClickURL)
{
    InAppNotification::Custom custom = webViewHTML(
        R"(<a href="https://example.com/news" style="position:fixed;left:0;top:0;width:100%;height:50%">news</a>)"
        R"(<div style="position:fixed;left:0;top:50%;width:100%;height:50%">promo</div>)");
    custom.clickURL = QUrl("https://example.com/promo");
    LoadedWebView view(custom);
    ASSERT_NE(view.webView, nullptr);
    ASSERT_TRUE(view.waitForHeight());

    view.clickAt(200, 225);
    ASSERT_TRUE(view.waitForLinks(1));
    view.clickAt(200, 75);
    ASSERT_TRUE(view.waitForLinks(2));

    EXPECT_EQ(view.reports.openedLinks,
              (std::vector<QUrl>{QUrl("https://example.com/promo"), QUrl("https://example.com/news")}));
}

TEST(CustomNotificationWebViewDrawingTests, OnlyAnAnchorWithAnAddressKeepsItsClickFromTheClickURL)
{
    // Above, an anchor without an address (a named place in the page): a click on it is a click
    // on the page. Below, a link's inner text: the click belongs to the link.
    InAppNotification::Custom custom = webViewHTML(
        R"(<a name="top" style="display:block;position:fixed;left:0;top:0;width:100%;height:50%">top</a>)"
        R"(<a href="https://example.com/news" style="display:block;position:fixed;left:0;top:50%;width:100%;height:50%">)"
        R"(<span style="display:block;width:100%;height:100%">news</span></a>)");
    custom.clickURL = QUrl("https://example.com/promo");
    LoadedWebView view(custom);
    ASSERT_NE(view.webView, nullptr);
    ASSERT_TRUE(view.waitForHeight());

    view.clickAt(200, 75);
    ASSERT_TRUE(view.waitForLinks(1));
    view.clickAt(200, 225);
    ASSERT_TRUE(view.waitForLinks(2));

    EXPECT_EQ(view.reports.openedLinks,
              (std::vector<QUrl>{QUrl("https://example.com/promo"), QUrl("https://example.com/news")}));
}

TEST(CustomNotificationWebViewDrawingTests, OnlyAChangedContentReloads)
{
    const InAppNotification::Custom first = webViewMarkdown("Release **2.4** is out.");
    LoadedWebView view(first);
    ASSERT_NE(view.webView, nullptr);
    WebViewLoadCounter loads(view.webView);
    ASSERT_TRUE(loads.waitForFinished(1));

    // The same content again, and a new zoom: neither loads.
    view.model.setCustom(first);
    view.model.setZoom(1.5);
    EXPECT_DOUBLE_EQ(view.webView->property("zoomFactor").toDouble(), 1.5);

    // Only the summary differs: the page loads again.
    InAppNotification::Custom second = first;
    second.summary = "New release";
    view.model.setCustom(second);
    ASSERT_TRUE(loads.waitForFinished(2));

    EXPECT_EQ(loads.started(), 2);
    EXPECT_DOUBLE_EQ(view.webView->property("zoomFactor").toDouble(), 1.5);
}

} // namespace

#include "CustomNotificationWebViewQmlTests.moc"
