// The kit's documents that their buttons load by address on first use, each made alone: the
// Assign Bus pull-down over its menu model, and the queue button's spinner.
#include <Quenda2/ui/RoutingToolbarButtons.h>

#include "support/QmlFixture.h"
#include "tests/PanelTopBarFakes.h"

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>

namespace {

using namespace quenda::ui;
using quenda::ui::test::QmlFixture;

quenda::RouteOutput bus(const char* name)
{
    return quenda::RouteOutput{name, quenda::RouteOutputType::bus, std::nullopt};
}

// The pull-down's rows in its order: each item's text, "|" for the separator.
std::vector<QString> menuRows(QObject* menu)
{
    // The menu is held as a plain QObject, so its count and rows are reached by name through the
    // meta-object. Each index below count must yield an item, because row is used at once.
    std::vector<QString> texts;
    const int count = menu->property("count").toInt();
    for (int index = 0; index < count; ++index) {
        QQuickItem* row = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, index));
        texts.push_back(row->inherits("QQuickMenuSeparator") ? QStringLiteral("|") : row->property("text").toString());
    }
    return texts;
}

TEST(LoadedByAddressQmlTests, theAssignBusPullDownListsClearRoutingThenTheRoutesAndFollowsTheirChanges)
{
    test::FakeImportRouting routing;
    // The routes are published as Bus 2, Bus 1 but expected as Bus 1, Bus 2, which shows that the
    // rows are ordered and don't just follow the published list.
    routing.publishChoices({bus("Bus 2"), bus("Bus 1")});
    routing.setRoutingSelection({QUuid::createUuid()});
    // The routing and the model are declared before the fixture, so they outlive the scene that
    // refers to them.
    AssignBusMenuModel model;
    model.setSource(&routing);
    QmlFixture qml;
    // viewModel is a required property, so its value has to be in place before loadInline creates
    // the root.
    qml.setInitialProperties({{"viewModel", QVariant::fromValue(&model)}});
    QQuickItem* root = qml.loadInline("import QtQuick\nimport Quenda.UI\nItem {\n"
                                      "    width: 240; height: 200\n"
                                      "    required property AssignBusMenuModel viewModel\n"
                                      "    AssignBusMenuPopup { viewModel: parent.viewModel }\n"
                                      "}");
    ASSERT_NE(root, nullptr);
    QObject* menu = qml.findObject(QStringLiteral("assignBusMenu"));
    ASSERT_NE(menu, nullptr);
    // The spy exists before open is invoked, so the signal can't be missed even if it comes at
    // once.
    QSignalSpy opened(menu, SIGNAL(opened()));
    QMetaObject::invokeMethod(menu, "open");
    ASSERT_TRUE(QmlFixture::waitFor(opened));
    EXPECT_EQ(menuRows(menu), (std::vector<QString>{"Clear Routing", "|", "Bus 1", "Bus 2"}));

    // A route found while the pull-down is open joins it in its place.
    routing.publishChoices({bus("Bus 2"), bus("Bus 3"), bus("Bus 1")});
    // Pending events run first, so an update that is queued has reached the menu before its rows
    // are read again.
    quenda::test::drainEvents();
    EXPECT_EQ(menuRows(menu), (std::vector<QString>{"Clear Routing", "|", "Bus 1", "Bus 2", "Bus 3"}));

    qml.click(qml.find("clearRoutingItem"));
    // The size is asserted before the first entry is read; the click must make exactly one
    // assignment, with an empty optional as the route.
    ASSERT_EQ(routing.assigned.size(), 1u);
    EXPECT_EQ(routing.assigned[0], std::nullopt) << "Clear Routing takes the selection's route away";
}

TEST(LoadedByAddressQmlTests, theStyleBusyIndicatorShowsOnlyWhileRunning)
{
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running);
        QmlFixture qml;
        QQuickItem* spinner = qml.loadInline(QByteArray("import Quenda.UI\n" "StyleBusyIndicator { running: ") +
                                             (running ? "true" : "false") + " }");
        ASSERT_NE(spinner, nullptr);
        // The size is checked in both states: a stopped spinner keeps its width and height, and
        // only the opacity of its content item drops to 0.
        EXPECT_GT(spinner->width(), 0);
        EXPECT_GT(spinner->height(), 0);
        auto* indicator = spinner->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(indicator, nullptr);
        EXPECT_EQ(indicator->opacity(), running ? 1 : 0);
    }
}

} // namespace
