#include <Quenda2/ui/OnboardingAnchor.h>
#include <Quenda2/ui/PanelTopBar.h>

#include "support/QmlFixture.h"
#include "tests/PanelTopBarFakes.h"

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

using namespace quenda::ui;
using quenda::ui::test::QmlFixture;

namespace {

// The bar with every group shown; each test leaves out what it needs to.
QByteArray panelTopBarScene(const char* properties)
{
    return QByteArray(R"(
import QtQuick
import QtQuick.Controls
import Quenda.UI
Item {
    id: root
    width: 900
    height: 120
    property alias bar: topBar
    property int queueCalls: 0
    property int settingsCalls: 0
    Column {
        width: parent.width
        PanelTopBar {
            id: topBar
            objectName: "bar"
            width: parent.width
            onSettingsRequested: root.settingsCalls += 1
            )")
           + properties + R"(
        }
        TextField { objectName: "field"; width: 200; text: "Lead Vox" }
    }
}
)";
}

struct PanelTopBarQmlFakes {
    quenda::ui::test::FakeToolbarQueue queue;
    quenda::ui::test::FakeExportRefresh exportModel;
    quenda::ui::test::FakeImportRouting importModel;
    std::unique_ptr<ve::MultiTrackEngine> engine = quenda::ui::test::makeToolbarEngine(3);

    void inject(QmlFixture& qml)
    {
        qml.setContextProperty(QStringLiteral("fakeQueue"), &queue);
        qml.setContextProperty(QStringLiteral("fakeExport"), &exportModel);
        qml.setContextProperty(QStringLiteral("fakeImport"), &importModel);
        qml.setContextProperty(QStringLiteral("fakeEngine"), engine.get());
    }
};

constexpr const char* everyPanelGroup = R"(
            queue: fakeQueue
            queueAction: function() { root.queueCalls += 1 }
            exportSource: fakeExport
            importSource: fakeImport
            engine: fakeEngine
            showsPrintsActions: true
            showsRoutingActions: true)";

QQuickItem* panelTopBarButton(QmlFixture& qml, const char* objectName)
{
    return qml.find(QString::fromLatin1(objectName))->findChild<QQuickItem*>(QStringLiteral("toolbarButton"));
}

} // namespace

TEST(PanelTopBarQmlTests, EveryGroupShowsAndTheQueueAndSettingsButtonsCallTheOwner)
{
    // GIVEN a bar with a waiting job, a selection and an open session
    PanelTopBarQmlFakes fakes;
    fakes.queue.publishJobs({quenda::ui::test::toolbarJob()});
    fakes.importModel.setRoutingSelection({fakes.engine->tracks()[0].id});
    fakes.exportModel.publishOpenSession(true);
    QmlFixture qml;
    fakes.inject(qml);
    QQuickItem* root = qml.loadInline(panelTopBarScene(everyPanelGroup));
    ASSERT_NE(root, nullptr);

    // THEN every group is on the bar, in order
    const char* shown[] = {"queueButton",     "barSpacer",       "refreshButton",  "printsDivider", "selectionCounter",
                           "selectAllButton", "assignBusButton", "routingDivider", "settingsButton"};
    double previousX = -1;
    for (const char* name : shown) {
        QQuickItem* item = qml.find(QString::fromLatin1(name));
        EXPECT_TRUE(item->isVisible()) << name;
        EXPECT_GT(item->x(), previousX) << name;
        previousX = item->x();
    }
    EXPECT_EQ(qml.find(QStringLiteral("selectionCounter"))->property("text").toString(), "1 selected");
    EXPECT_EQ(qml.find(QStringLiteral("queueWaitingCount"))->property("text").toString(), "1");
    auto* queueModel =
        qvariant_cast<QueueToolbarButtonModel*>(qml.find(QStringLiteral("queueButton"))->property("viewModel"));
    ASSERT_NE(queueModel, nullptr);
    EXPECT_EQ(queueModel->accessibilityLabel(), "Queue, 1 waiting");

    // WHEN the queue and the settings buttons are clicked
    qml.click(qml.find(QStringLiteral("queueButton")));
    qml.click(panelTopBarButton(qml, "settingsButton"));

    // THEN the owner's function and signal ran once each
    EXPECT_EQ(root->property("queueCalls").toInt(), 1);
    EXPECT_EQ(root->property("settingsCalls").toInt(), 1);
}

TEST(PanelTopBarQmlTests, WithoutAWayToTheQueueTheSpacerLeads)
{
    const struct {
        const char* name;
        const char* properties;
    } cases[] = {
        {"noQueue", "queueAction: function() {}"},
        {"noAction", "queue: fakeQueue"},
        {"tourOnScreen", "queue: fakeQueue; queueAction: function() {}; onboardingOnScreen: true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanelTopBarQmlFakes fakes;
        QmlFixture qml;
        fakes.inject(qml);
        ASSERT_NE(qml.loadInline(panelTopBarScene(c.properties)), nullptr);

        EXPECT_FALSE(qml.find(QStringLiteral("queueButton"))->isVisible());
        QQuickItem* spacer = qml.find(QStringLiteral("barSpacer"));
        EXPECT_EQ(spacer->mapToItem(qml.find(QStringLiteral("bar")), QPointF(0, 0)).x(),
                  PanelTopBarModel::horizontalPadding());
        EXPECT_FALSE(qml.find(QStringLiteral("refreshButton"))->isVisible());
        EXPECT_FALSE(qml.find(QStringLiteral("selectAllButton"))->isVisible());
        EXPECT_TRUE(qml.find(QStringLiteral("settingsButton"))->isVisible());
    }
}

TEST(PanelTopBarQmlTests, RefreshRereadsTheSessionAndIsHeldBackWithoutOne)
{
    PanelTopBarQmlFakes fakes;
    QmlFixture qml;
    fakes.inject(qml);
    ASSERT_NE(qml.loadInline(panelTopBarScene(everyPanelGroup)), nullptr);
    QQuickItem* refresh = panelTopBarButton(qml, "refreshButton");
    EXPECT_FALSE(refresh->isEnabled());

    fakes.exportModel.publishOpenSession(true);
    ASSERT_TRUE(refresh->isEnabled());
    qml.click(refresh);
    quenda::test::drainEvents();

    EXPECT_EQ(fakes.exportModel.calls, (std::vector<std::string>{"refreshTracks", "refreshTracks done", "refreshIO"}));
}

TEST(PanelTopBarQmlTests, SelectAllAndCommandASelectTracksUnlessAFieldIsBeingEdited)
{
    // GIVEN three tracks, none selected
    PanelTopBarQmlFakes fakes;
    QmlFixture qml;
    fakes.inject(qml);
    ASSERT_NE(qml.loadInline(panelTopBarScene(everyPanelGroup)), nullptr);
    QQuickItem* selectAll = panelTopBarButton(qml, "selectAllButton");
    EXPECT_EQ(qml.find(QStringLiteral("selectAllButton"))
                  ->findChild<QQuickItem*>(QStringLiteral("toolbarButtonLabel"))
                  ->property("text")
                  .toString(),
              "Select All");

    // WHEN the button is clicked THEN every track is selected
    qml.click(selectAll);
    EXPECT_EQ(fakes.importModel.routingSelection().size(), 3u);
    EXPECT_EQ(fakes.importModel.anchor(), std::nullopt);

    // WHEN Command-A is pressed outside any field THEN the selection is cleared
    qml.focus(qml.root());
    qml.keyClick(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(fakes.importModel.routingSelection().empty());

    // WHEN a field is being edited and the button is clicked THEN the field's text is selected and
    // the routing selection is left alone
    QQuickItem* field = qml.find(QStringLiteral("field"));
    qml.focus(field);
    qml.click(selectAll);
    EXPECT_TRUE(fakes.importModel.routingSelection().empty());
    EXPECT_EQ(field->property("selectedText").toString(), "Lead Vox");
    EXPECT_TRUE(field->hasActiveFocus());
}

TEST(PanelTopBarQmlTests, AssignBusMenuOffersTheSortedRoutesAndAssignsTheChosenOne)
{
    // GIVEN two routes and a selected track
    PanelTopBarQmlFakes fakes;
    fakes.importModel.publishChoices(
        {quenda::RouteOutput{"Bus 10", quenda::RouteOutputType::bus, std::nullopt},
         quenda::RouteOutput{"Active. Bus 9", quenda::RouteOutputType::bus, std::nullopt}});
    fakes.importModel.setRoutingSelection({fakes.engine->tracks()[1].id});
    QmlFixture qml;
    fakes.inject(qml);
    ASSERT_NE(qml.loadInline(panelTopBarScene(everyPanelGroup)), nullptr);

    // WHEN the menu is opened and its first route chosen
    qml.click(panelTopBarButton(qml, "assignBusButton"));
    auto* menu = qml.findObject(QStringLiteral("assignBusMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->property("opened").toBool() || menu->property("visible").toBool());
    QList<QQuickItem*> routes;
    for (QQuickItem* item : menu->findChildren<QQuickItem*>(QStringLiteral("routeItem"))) {
        routes.push_back(item);
    }
    ASSERT_EQ(routes.size(), 2);
    std::sort(routes.begin(), routes.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    EXPECT_EQ(routes[0]->property("text").toString(), "Bus 9");
    EXPECT_EQ(routes[1]->property("text").toString(), "Bus 10");
    qml.click(routes[0]);

    // THEN the route itself was assigned to the selection
    ASSERT_EQ(fakes.importModel.assigned.size(), 1u);
    EXPECT_EQ(fakes.importModel.assigned[0]->name, "Active. Bus 9");
}

TEST(PanelTopBarQmlTests, SettingsButtonIsTheTourAnchorOfTheChrome)
{
    PanelTopBarQmlFakes fakes;
    QmlFixture qml;
    fakes.inject(qml);
    ASSERT_NE(qml.loadInline(panelTopBarScene(everyPanelGroup)), nullptr);
    QQuickItem* settings = qml.find(QStringLiteral("settingsButton"));

    OnboardingAnchorRegistry* registry = OnboardingAnchorRegistry::forWindow(qml.window());
    const auto frame = registry->frame(OnboardingAnchorID::chromeSettingsButton);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(*frame, settings->mapRectToScene(QRectF(0, 0, settings->width(), settings->height())));
    EXPECT_GT(frame->width(), 0);
}

namespace {

// A bar whose queue holds one job, with its fakes injected.
struct PanelTopBarWithAJob {
    PanelTopBarWithAJob()
    {
        fakes.queue.publishJobs({quenda::ui::test::toolbarJob()});
        fakes.inject(qml);
    }
    PanelTopBarQmlFakes fakes;
    QmlFixture qml;
};

} // namespace

TEST(PanelTopBarQmlTests, TheQueueSpinnerRunsOnlyWhileTheQueueProcesses)
{
    // GIVEN a bar whose queue is not processing: no spinner is shown
    PanelTopBarWithAJob bar;
    ASSERT_NE(bar.qml.loadInline(panelTopBarScene(everyPanelGroup)), nullptr);
    QQuickItem* spinner = bar.qml.find(QStringLiteral("queueSpinner"));
    ASSERT_NE(spinner, nullptr);
    EXPECT_FALSE(spinner->isVisible());

    // WHEN it processes, THEN the style's busy indicator spins in the badge
    bar.fakes.queue.publishProcessing(true);
    quenda::test::drainEvents();
    ASSERT_TRUE(spinner->isVisible());
    const auto indicators = spinner->findChildren<QQuickItem*>();
    const auto busy = std::find_if(indicators.begin(), indicators.end(),
                                   [](QQuickItem* item) { return item->inherits("QQuickBusyIndicator"); });
    ASSERT_NE(busy, indicators.end());
    EXPECT_TRUE((*busy)->property("running").toBool());
    EXPECT_EQ((*busy)->size(), spinner->size());
    EXPECT_LT((*busy)->property("contentItem").value<QQuickItem*>()->opacity(), 1.0) << "it fades in as the queue starts";

    // WHEN it stops, THEN the indicator stops with the spinner hidden
    bar.fakes.queue.publishProcessing(false);
    quenda::test::drainEvents();
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_FALSE((*busy)->property("running").toBool());
}

TEST(PanelTopBarQmlTests, HoveredButtonsShowTheirToolTips)
{
    // GIVEN the bar with every group
    PanelTopBarWithAJob bar;
    ASSERT_NE(bar.qml.loadInline(panelTopBarScene(everyPanelGroup)), nullptr);
    const struct {
        const char* button;
        const char* text;
    } cases[] = {
        {"queueButton", "Show Queue"},
        {"settingsButton", "Open Settings (Ctrl+,)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // WHEN the pointer comes to rest on the button (from the spacer: the first move only enters
        // the window), THEN the style's tooltip shows its text
        bar.qml.hover(bar.qml.find(QStringLiteral("barSpacer")));
        bar.qml.hover(bar.qml.find(QString::fromLatin1(c.button)));
        EXPECT_TRUE(bar.qml.waitForPopupTexts({QString::fromUtf8(c.text)}))
            << bar.qml.shownPopupTexts().join(", ").toStdString();
        // and it leaves with the pointer
        bar.qml.hover(bar.qml.find(QStringLiteral("barSpacer")));
        EXPECT_TRUE(bar.qml.waitForPopupTexts({}));
    }
}
