// The routing step on screen: the popover searches the routes and picks for the row or for the
// selection it is one of, a click's modifiers select rows, the row's menu changes the category, and
// a picker opened or a pick made is reported for the guided tour; the route button names its route
// on hover, and an open popover says so while the session's routes are read again.
#include "../../../automation/tests/FakeRouteDiscovery.h"
#include "support/QmlFixture.h"

#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/import/ImportRoutingPreview.h>
#include <Quenda2/import/ImportRoutingViewModel.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {

using quenda::importscreen::ImportRoutingPreview;
using quenda::importscreen::ImportRoutingViewModel;
using quenda::ui::test::QmlFixture;

struct RoutingFixture {
    explicit RoutingFixture(const char* sample)
    {
        preview.setSample(QString::fromUtf8(sample));
        qml.setInitialProperties({{"routing", QVariant::fromValue(preview.routing())}});
        qml.loadInline("import QtQuick\nimport QtQuick.Layouts\nimport Quenda.Import\n"
                       "Item { width: 620; height: 640\n"
                       "  required property QtObject routing\n"
                       "  ColumnLayout { anchors.fill: parent\n"
                       "    ImportRoutingHeader { Layout.fillWidth: true; routing: parent.parent.routing }\n"
                       "    ImportRoutingList { Layout.fillWidth: true; Layout.fillHeight: true;"
                       " routing: parent.parent.routing } } }");
    }
    QObject* view() const { return preview.routing(); }
    // Waits for the window's next frame: what a click opened (a pop-over, the rows of its list) is
    // laid out in a frame, and a frame comes on the window's own timer, not with the click's events.
    void nextFrame() const
    {
        QSignalSpy frame(qml.window(), &QQuickWindow::afterAnimating);
        qml.window()->update();
        EXPECT_TRUE(QmlFixture::waitFor(frame)) << "no frame";
    }
    QQuickItem* item(const QString& name) const
    {
        nextFrame();
        QQuickItem* found = QmlFixture::findIn(qml.window()->contentItem(), name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QQuickItem* inRow(int row, const char* name) const
    {
        return QmlFixture::findIn(item(QStringLiteral("routingCard_%1").arg(row)), QString::fromUtf8(name));
    }
    QString routeOf(int row) const
    {
        return QmlFixture::findIn(inRow(row, "routePicker"), "pickerFaceText")->property("text").toString();
    }

    ImportRoutingPreview preview;
    QmlFixture qml;
};

TEST(ImportRoutingStepQml, ThePopoverSearchesAndNoneAndNoMatchesShow)
{
    RoutingFixture world("routes");
    EXPECT_EQ(world.item("routingTitle")->property("text").toString(), "Route Tracks");
    EXPECT_EQ(world.routeOf(0), "Drum Bus");
    world.qml.click(QmlFixture::findIn(world.inRow(4, "routePicker"), "routePickerButton"));
    world.qml.typeText(QStringLiteral("verb"));
    // Pro Tools' state word is left out of the name shown and searched.
    world.qml.click(world.item(QStringLiteral("routePickerOption_Verb Send")));
    EXPECT_EQ(world.routeOf(4), "Verb Send");

    world.qml.click(QmlFixture::findIn(world.inRow(4, "routePicker"), "routePickerButton"));
    world.qml.typeText(QStringLiteral("zzz"));
    EXPECT_EQ(world.item(QStringLiteral("routePickerMessage"))->property("text").toString(), "No matches");
    world.qml.click(world.item(QStringLiteral("routePickerNone")));
    EXPECT_EQ(world.routeOf(4), "None");
}

TEST(ImportRoutingStepQml, AClickSelectsAndAPickOnTheSelectionAppliesToAllOfIt)
{
    RoutingFixture world("routes");
    world.qml.click(world.inRow(0, "trackName"));
    const auto clickWith = [&](int row, Qt::KeyboardModifiers modifiers) {
        QQuickItem* name = world.inRow(row, "trackName");
        QTest::mouseClick(world.qml.window(), Qt::LeftButton, modifiers,
                          name->mapToScene(QPointF(4, name->height() / 2)).toPoint());
    };
    clickWith(2, Qt::ShiftModifier);
    clickWith(4, Qt::ControlModifier);
    clickWith(4, Qt::ControlModifier);
    EXPECT_TRUE(world.item("routingCard_1")->property("isSelected").toBool());
    EXPECT_FALSE(world.item("routingCard_3")->property("isSelected").toBool());

    world.qml.click(QmlFixture::findIn(world.inRow(1, "routePicker"), "routePickerButton"));
    world.qml.typeText(QStringLiteral("out 3"));
    world.qml.click(world.item(QStringLiteral("routePickerOption_Out 3-4")));
    for (int row : {0, 1, 2}) {
        EXPECT_EQ(world.routeOf(row), "Out 3-4") << row;
    }
    EXPECT_EQ(world.routeOf(3), "Out 3-4"); // the Keys category's own route
    EXPECT_EQ(world.routeOf(4), "None");
}

TEST(ImportRoutingStepQml, TheRowsMenuChangesTheCategoryAndTheRouteFollowsIt)
{
    RoutingFixture world("routes");
    EXPECT_EQ(world.routeOf(2), "Vocal Bus");
    QQuickItem* card = world.item(QStringLiteral("routingCard_2"));
    world.qml.click(world.inRow(2, "trackName"), Qt::RightButton);
    auto* menu = card->findChild<QObject*>(QStringLiteral("categoryMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->property("opened").toBool());
    auto* categories = card->findChild<QObject*>(QStringLiteral("changeCategoryMenu"));
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->property("count").toInt(), 3);
    QQuickItem* vocals = nullptr;
    QQuickItem* drums = nullptr;
    QMetaObject::invokeMethod(categories, "itemAt", Q_RETURN_ARG(QQuickItem*, vocals), Q_ARG(int, 1));
    QMetaObject::invokeMethod(categories, "itemAt", Q_RETURN_ARG(QQuickItem*, drums), Q_ARG(int, 0));
    ASSERT_NE(drums, nullptr);
    EXPECT_TRUE(vocals->property("checked").toBool());
    EXPECT_FALSE(drums->property("checked").toBool());
    QMetaObject::invokeMethod(drums, "triggered");
    EXPECT_EQ(world.preview.categoryChanges(), (std::vector<std::string>{"Drums"}));
    EXPECT_EQ(world.routeOf(2), "Drum Bus");
}

TEST(ImportRoutingStepQml, TheHeaderNamesEachKindAndWhatTheSessionLacks)
{
    {
        RoutingFixture world("warnings");
        EXPECT_TRUE(world.item("templateMismatchWarning")->isVisible());
        EXPECT_TRUE(world.item("resumedDestinationsWarning")->isVisible());
        EXPECT_TRUE(world.item("routeFallbackWarning")->isVisible());
        EXPECT_TRUE(world.item("unmatchedCategoriesRow")->isVisible());
        EXPECT_TRUE(world.inRow(0, "fallbackIcon")->isVisible());
    }
    {
        RoutingFixture world("trackPresets");
        EXPECT_EQ(world.item("routingTitle")->property("text").toString(), "Recall Presets");
        EXPECT_FALSE(world.item("refreshIOButton")->isVisible());
        EXPECT_EQ(world.item("sourceNote")->property("text").toString(), "2 Track Presets in Studio");
        EXPECT_TRUE(world.inRow(0, "trackPresetPicker")->isVisible());
        EXPECT_FALSE(world.inRow(0, "categoryDot")->isVisible());
    }
    RoutingFixture world("loading");
    EXPECT_EQ(world.item("routingStatus")->property("text").toString(), "Reading routing from Pro Tools\u2026");
    EXPECT_FALSE(world.inRow(0, "pickerArea")->isEnabled());
}

TEST(ImportRoutingStepQml, OpeningARowsPickerAndPickingFromItAreEachReported)
{
    struct Case {
        const char* sample;
        const char* picker;
        QString pick;
    };
    for (const Case& c : {Case{"routes", "routePicker", QStringLiteral("routePickerOption_Verb Send")},
                          Case{"trackPresets", "trackPresetPicker", QStringLiteral("routePickerNone")}}) {
        SCOPED_TRACE(c.sample);
        RoutingFixture world(c.sample);
        auto* routing = qobject_cast<ImportRoutingViewModel*>(world.view());
        ASSERT_NE(routing, nullptr);
        QSignalSpy opened(routing, &ImportRoutingViewModel::routePickerOpened);
        QSignalSpy picked(routing, &ImportRoutingViewModel::outputPicked);
        world.qml.click(QmlFixture::findIn(world.inRow(0, c.picker), "routePickerButton"));
        EXPECT_EQ(opened.count(), 1);
        EXPECT_EQ(picked.count(), 0);
        world.qml.click(world.item(c.pick));
        EXPECT_EQ(opened.count(), 1) << "closing the picker is no new opening";
        EXPECT_EQ(picked.count(), 1);
    }
}

TEST(ImportRoutingStepQml, TheRouteButtonsTooltipNamesTheRouteOrWhatTheButtonIsFor)
{
    struct Case {
        int row;
        const char* tooltip;
    };
    // Kick In goes to its category's bus; Shaker's category has no route.
    for (const Case& c : {Case{0, "Drum Bus"}, Case{4, "Pick an output or bus for this track"}}) {
        SCOPED_TRACE(c.tooltip);
        RoutingFixture world("routes");
        // The pointer comes from the track's name onto the button (a move to where the pointer
        // already is, as an earlier test may have left it, is no move at all).
        world.qml.hover(world.inRow(c.row, "trackName"));
        EXPECT_TRUE(world.qml.shownPopupTexts().isEmpty());
        world.qml.hover(QmlFixture::findIn(world.inRow(c.row, "routePicker"), "routePickerButton"));
        EXPECT_TRUE(world.qml.waitForPopupTexts({QString::fromUtf8(c.tooltip)}))
            << world.qml.shownPopupTexts().join(" | ").toStdString();
    }
}

TEST(ImportRoutingStepQml, TheHeaderNamesTheTrackOnHoverAndAShownConversionLabelSpeaksForItself)
{
    struct Case {
        const char* over;
        int row;
        const char* item;
        const char* tooltip;
    };
    // Kick In's file needs no conversion, so its label's slot is empty; Rhodes' file is summed to
    // mono.
    const Case cases[] = {
        {"a name", 0, "trackName", "Kick In"},
        {"an empty conversion slot", 0, "conversionLabel", "Kick In"},
        {"the name beside a conversion", 3, "trackName", "Rhodes"},
        {"a shown conversion label", 3, "conversionLabel",
         "Stereo file detected as mono content \u2014 Convert (Mono Sum)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.over);
        // GIVEN the pointer over the route button, which has a tooltip of its own
        RoutingFixture world("routes");
        QQuickItem* button = QmlFixture::findIn(world.inRow(c.row, "routePicker"), "routePickerButton");
        world.qml.hover(button);
        ASSERT_TRUE(world.qml.waitForPopupTexts({world.inRow(c.row, "routePicker")->property("faceToolTip").toString()}));

        // WHEN it moves onto the header THEN the header's tooltip alone shows
        world.qml.hover(world.inRow(c.row, c.item));
        EXPECT_TRUE(world.qml.waitForPopupTexts({QString::fromUtf8(c.tooltip)}))
            << world.qml.shownPopupTexts().join(" | ").toStdString();
    }
}

TEST(ImportRoutingStepQml, AnOpenPopoverSaysTheRoutesAreLoadingUntilTheReadEnds)
{
    using Gate = quenda::ProToolsRouteDiscovery::IOSetupGate;
    // GIVEN a row's popover open on the session's routes
    RoutingFixture world("routes");
    QQuickItem* button = QmlFixture::findIn(world.inRow(0, "routePicker"), "routePickerButton");
    world.qml.click(button);
    ASSERT_TRUE(world.item("routePickerList")->isVisible());

    // WHEN the routes are read again and the read waits for Pro Tools' I/O Setup
    std::optional<Gate::Hold> hold = quenda::test::runTask(Gate::shared().hold({}));
    quenda::test::FakeRouteDiscovery discovery;
    discovery.catalogue.routes = {quenda::RouteOutput{"Out 1-2", quenda::RouteOutputType::output, std::nullopt},
                                  quenda::RouteOutput{"Drum Bus", quenda::RouteOutputType::bus, std::nullopt}};
    bool rescanned = false;
    auto rescan = [](QCoro::Task<bool> task, bool& done) -> QCoro::Task<void> { done = co_await std::move(task); };
    auto running = rescan(world.preview.model().rescanRoutes(discovery), rescanned);

    // THEN the popover shows "Loading routes…" in place of its list, and the button takes no press
    QQuickItem* loading = world.item("routePickerLoading");
    ASSERT_TRUE(QmlFixture::waitUntil([&] { return loading->isVisible(); }));
    EXPECT_EQ(loading->property("text").toString(), QString::fromUtf8("Loading routes\u2026"));
    EXPECT_FALSE(world.item("routePickerList")->isVisible());
    EXPECT_FALSE(button->isEnabled());

    // WHEN the read ends THEN the list is back with what it read
    hold.reset();
    ASSERT_TRUE(QmlFixture::waitUntil([&] { return rescanned; }));
    world.nextFrame();
    EXPECT_FALSE(loading->isVisible());
    EXPECT_TRUE(world.item("routePickerList")->isVisible());
    EXPECT_NE(world.item("routePickerOption_Out 1-2"), nullptr);
    EXPECT_TRUE(button->isEnabled());
}

} // namespace
