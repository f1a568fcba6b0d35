// The content view and the page sheet with real pages in the web engine.
#include "support/QmlFixture.h"

#include <Quenda2/ui/UiEnvironment.h>

#include "../NotificationViewsTestSupport.h"

#include <Quenda2/notificationviews/NotificationContentModels.h>
#include <Quenda2/notificationviews/NotificationEntry.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include <chrono>
#include <string>
#include <vector>

// The plugin is linked statically, so this reference keeps the linker from dropping it; without it
// the import of its QML module fails when a page is loaded.
Q_IMPORT_QML_PLUGIN(QuendaNotificationWebViewPlugin)

namespace {

using quenda::InAppNotification;
using quenda::notifications::CustomNotificationModel;
using quenda::notifications::NotificationEntry;
using quenda::ui::test::QmlFixture;

// A page load in Chromium takes a moment, far more under the sanitizers: a deadline that only
// guards against a hang.
constexpr std::chrono::milliseconds pageDeadline{60000};

// Builds a bell notification with a design size of 400 × 300. The tests rely on both numbers: the
// height before any report, and the middle of the page at (200, 150). A test that needs a popup
// overwrites the delivery afterwards.
InAppNotification pageOf(InAppNotification::CustomFormat format, std::string source,
                         std::optional<QUrl> clickURL = std::nullopt)
{
    InAppNotification::Custom custom;
    custom.format = format;
    custom.source = std::move(source);
    custom.width = 400;
    custom.height = 300;
    custom.clickURL = std::move(clickURL);
    return {1, InAppNotification::Delivery::bell, custom};
}

// The content view of one page in a 400 × 700 space.
struct LoadedContentView {
    // The initial properties go in before the load because the root item declares notification as
    // required. The root collects each opened link in its own list, so a test can check the whole
    // way from the model's signal to the QML handler.
    explicit LoadedContentView(const InAppNotification& notification)
    {
        qml.setInitialProperties({{"notification", QVariant::fromValue(NotificationEntry(notification))}});
        root = qml.loadInline("import QtQuick\nimport Quenda.Notifications\n"
                              "Item { width: 400; height: 700\n"
                              "  required property var notification\n"
                              "  property var links: []\n"
                              "  NotificationContentView { objectName: \"content\"; notification: parent.notification;"
                              " spaceWidth: 400; spaceHeight: 700; onOpenLink: url => parent.links.push(url) } }");
        // A view that was not created leaves model null, so the tests assert on it before they use
        // it.
        auto* custom = qml.find("customNotification");
        model = custom ? custom->property("model").value<CustomNotificationModel*>() : nullptr;
    }

    // Runs the event loop until the model has a height. frameChanged may arrive without one, hence
    // the loop and a new spy each round. The height is checked first, so a report that is already
    // in costs no wait. False means that a wait timed out or that there is no model.
    bool waitForHeight()
    {
        while (model && !model->contentHeight()) {
            QSignalSpy spy(model, &CustomNotificationModel::frameChanged);
            if (!QmlFixture::waitFor(spy, pageDeadline)) {
                return false;
            }
        }
        return model != nullptr;
    }

    // root and model point into the scene that qml loaded and are not owned here, so they must not
    // outlive it.
    QmlFixture qml;
    QQuickItem* root = nullptr;
    CustomNotificationModel* model = nullptr;
};

TEST(NotificationViewsWebTests, APagesHeightReportResizesTheContentView)
{
    // The body margin is zero, so the 520 px block alone makes the page's height and the report
    // can be compared exactly.
    LoadedContentView view(pageOf(InAppNotification::CustomFormat::html,
                                  R"(<body style="margin:0"><div style="height:520px">tall</div></body>)"));
    ASSERT_NE(view.model, nullptr);
    QQuickItem* content = view.qml.find("customNotification");
    // Must be read before waitForHeight(), which runs the event loop and lets the report in.
    EXPECT_EQ(content->height(), 300) << "the design height until the page reports";
    ASSERT_TRUE(view.waitForHeight());
    EXPECT_EQ(*view.model->contentHeight(), 520);
    EXPECT_EQ(content->height(), 520);
}

TEST(NotificationViewsWebTests, AClickOnEmptySpaceOpensTheClickURLOnceThroughTheContentView)
{
    LoadedContentView view(pageOf(InAppNotification::CustomFormat::html,
                                  R"(<body style="margin:0"><div style="height:300px">promo</div></body>)",
                                  QUrl("https://example.com/promo")));
    ASSERT_NE(view.model, nullptr);
    ASSERT_TRUE(view.waitForHeight());
    // The spy has to exist before the click, or a signal sent during it would go uncounted.
    QSignalSpy links(view.model, &CustomNotificationModel::openLink);
    // (200, 150) falls on the plain block, not on a link, so the URL that opens can only be the
    // notification's own clickURL.
    view.qml.click(view.qml.find("customNotification"), Qt::LeftButton, QPointF(200, 150));
    ASSERT_TRUE(QmlFixture::waitFor(links, pageDeadline));
    EXPECT_EQ(links.count(), 1);
    EXPECT_EQ(links.at(0).at(0).toUrl(), QUrl("https://example.com/promo"));
    EXPECT_EQ(view.root->property("links").toList().size(), 1);
}

TEST(NotificationViewsWebTests, AMarkdownPageOverTwoMegabytesIsShownAndMeasured)
{
    // WebEngine's loadHtml() carries its content in a data URL limited to 2 MB, which this source
    // exceeds. Each paragraph is 84 bytes, which makes nearly 30,000 of them; a blank or cut-off
    // page would stay far below the 10,000 px expected at the end.
    std::string source = "# A long page\n\n";
    while (source.size() < 2'500'000) {
        source += "A paragraph of release notes that goes on for a while, line after line after line.\n\n";
    }
    LoadedContentView view(pageOf(InAppNotification::CustomFormat::markdown, source));
    ASSERT_NE(view.model, nullptr);
    ASSERT_TRUE(view.waitForHeight());
    EXPECT_GT(*view.model->contentHeight(), 10000);
}

// The script tries a link click at 50 ms, a navigation at 100 ms and a body click at 150 ms, then
// sets the title at 400 ms. The title is the signal that all three attempts are over; a zero count
// read earlier would prove nothing. Had the navigation replaced the page, its last timer would be
// gone and the wait for the title would fail.
TEST(NotificationViewsWebTests, APageScriptThatNavigatesOrClicksByItselfOpensNothing)
{
    LoadedContentView view(pageOf(InAppNotification::CustomFormat::html,
                                  R"(<body><a id="l" href="https://example.com/script">x</a><script>
                                     setTimeout(function () { document.getElementById("l").click(); }, 50);
                                     setTimeout(function () { location.href = "https://example.com/away"; }, 100);
                                     setTimeout(function () { document.body.click(); }, 150);
                                     setTimeout(function () { document.title = "done"; }, 400);
                                     </script></body>)",
                                  QUrl("https://example.com/promo")));
    ASSERT_NE(view.model, nullptr);
    // Set up before the height wait, because the script's timers already run during it.
    QSignalSpy links(view.model, &CustomNotificationModel::openLink);
    ASSERT_TRUE(view.waitForHeight());
    QObject* webView = view.qml.findObject("notificationWebView");
    ASSERT_NE(webView, nullptr);
    QSignalSpy titles(webView, SIGNAL(titleChanged()));
    // Other titles can be announced first, so the text is compared after each change.
    while (webView->property("title").toString() != "done") {
        ASSERT_TRUE(QmlFixture::waitFor(titles, pageDeadline));
    }
    EXPECT_EQ(links.count(), 0);
}

TEST(NotificationViewsWebTests, APopupsPageIsCroppedToTheCardsRoundedCorners)
{
    // A page in one strong colour to its edges, so that any of it outside the card's shape shows.
    InAppNotification notice = pageOf(InAppNotification::CustomFormat::html,
                                      R"(<html style="background:#00c800"><body style="margin:0;background:#00c800">)"
                                      R"(<div style="height:300px"></div></body></html>)");
    notice.delivery = InAppNotification::Delivery::popup;
    QmlFixture qml;
    qml.environment()->setProperty("reduceMotion", true);
    qml.setInitialProperties({{"notification", QVariant::fromValue(NotificationEntry(notice))}});
    ASSERT_NE(qml.loadInline("import QtQuick\nimport Quenda.Notifications\n"
                             "Item { width: 800; height: 600\n"
                             "  required property var notification\n"
                             "  NotificationPopupOverlay { anchors.fill: parent; notification: parent.notification } }"),
              nullptr);
    QQuickItem* card = qml.find("popupCard");
    ASSERT_NE(card, nullptr);
    // Takes a point in the card's coordinates. The grabbed image is in device pixels, so the scene
    // position is scaled: at a ratio of 2, scene point (100, 50) is pixel (200, 100).
    const auto pixel = [&](const QImage& image, QPointF inCard) {
        const QPointF scene = card->mapToScene(inCard) * image.devicePixelRatio();
        return image.pixelColor(scene.toPoint());
    };
    // The page's #00c800 is (0, 200, 0) and passes with some slack. An even blend with white,
    // about (127, 227, 127), fails on red and blue.
    const auto isPage = [](const QColor& colour) {
        return colour.green() > 150 && colour.red() < 60 && colour.blue() < 60;
    };
    // Drawn once the page has loaded and the card stands at its full size.
    QImage image;
    ASSERT_TRUE(QmlFixture::waitUntil(
        [&] {
            // Each poll overwrites the image, so the checks below read the very frame that
            // satisfied the condition.
            image = qml.grab();
            return isPage(pixel(image, QPointF(card->width() / 2, card->height() / 2)));
        },
        pageDeadline));

    const qreal w = card->width();
    const qreal h = card->height();
    // With a corner radius r, (1, 1) lies outside the curve once r is above about 3.4, and (12,
    // 12) lies inside it up to about 41. w - 2 and w - 13 are the mirrored pixels, as the last
    // column is w - 1.
    const QPointF corners[] = {{1, 1}, {w - 2, 1}, {1, h - 2}, {w - 2, h - 2}};
    for (const QPointF& corner : corners) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(corner.x()).arg(corner.y()).toStdString());
        EXPECT_FALSE(isPage(pixel(image, corner))) << "outside the rounded corner";
    }
    // Just inside each corner's curve the page shows.
    const QPointF insides[] = {{12, 12}, {w - 13, 12}, {12, h - 13}, {w - 13, h - 13}};
    for (const QPointF& inside : insides) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(inside.x()).arg(inside.y()).toStdString());
        EXPECT_TRUE(isPage(pixel(image, inside))) << "inside the card";
    }
}

} // namespace
