/*
 * Puts a PanelTopBarModel through its setters with fakes behind it, then reads which buttons it
 * shows and what its button models hold. State goes in at the bar and must arrive at the buttons
 * it hands out, while a click goes the other way and must come out as the owner's queue action or
 * as the settingsRequested signal. Visibility is worked out from several inputs at once, so the
 * table tests change those inputs one at a time.
 */
#include <Quenda2/ui/PanelTopBar.h>
#include <uikit-helpers/symbols/SymbolTable.h>

#include "PanelTopBarFakes.h"

#include <gtest/gtest.h>

#include <QJSEngine>
#include <QSignalSpy>

namespace quenda::ui {
namespace {

using test::FakeImportRouting;
using test::FakeToolbarQueue;

TEST(PanelTopBar, QueueButtonNeedsAQueueAWayToItAndNoTourOnScreen)
{
    // The first row meets every condition and each later row breaks exactly one, so the name of a
    // failing row tells which condition was lost.
    const struct {
        const char* name;
        bool queue;
        bool action;
        bool tour;
        bool shown;
    } cases[] = {
        {"all", true, true, false, true},
        {"noQueue", false, true, false, false},
        {"noAction", true, false, false, false},
        {"tourOnScreen", true, true, true, false},
    };
    for (const auto& c : cases) {
        FakeToolbarQueue queue;
        PanelTopBarModel bar;
        bar.setQueue(c.queue ? &queue : nullptr);
        // An empty std::function means that there is no way to the queue. The lambda does nothing
        // because only its presence matters here, and both arms are spelled as std::function so
        // that the conditional has one type.
        bar.setQueueAction(c.action ? std::function<void()>([] {}) : std::function<void()>());
        bar.setOnboardingOnScreen(c.tour);
        EXPECT_EQ(bar.showsQueueButton(), c.shown) << c.name;
    }
}

TEST(PanelTopBar, QueueButtonComesBackWhenTheTourCloses)
{
    FakeToolbarQueue queue;
    PanelTopBarModel bar;
    bar.setQueue(&queue);
    bar.setQueueAction([] {});
    // The spy is made after the queue and the action are set, so it counts only the two tour
    // changes: one for true and one for false gives 2.
    QSignalSpy layout(&bar, &PanelTopBarModel::layoutChanged);

    bar.setOnboardingOnScreen(true);
    EXPECT_FALSE(bar.showsQueueButton());
    bar.setOnboardingOnScreen(false);
    EXPECT_TRUE(bar.showsQueueButton());
    EXPECT_EQ(layout.count(), 2);
}

TEST(PanelTopBar, ButtonsCallTheOwnersActions)
{
    // GIVEN a bar whose owner gave a queue action, as a C++ function and as a QML function
    FakeToolbarQueue queue;
    PanelTopBarModel bar;
    bar.setQueue(&queue);
    int queueCalls = 0;
    bar.setQueueAction([&] { ++queueCalls; });
    QSignalSpy settings(&bar, &PanelTopBarModel::settingsRequested);

    // WHEN the queue and settings buttons are clicked
    bar.queueButton()->trigger();
    bar.settingsButton()->trigger();

    // THEN the owner is called once for each
    EXPECT_EQ(queueCalls, 1);
    EXPECT_EQ(settings.count(), 1);

    QJSEngine engine;
    // A QJSValue that holds an array refers to the array itself, so what the script function
    // pushes is visible through this variable: one click takes its length from 0 to 1.
    QJSValue calls = engine.newArray();
    engine.globalObject().setProperty("calls", calls);
    bar.setQueueActionValue(engine.evaluate("(function() { calls.push('queue'); })"));
    EXPECT_TRUE(bar.showsQueueButton());
    bar.queueButton()->trigger();
    EXPECT_EQ(calls.property("length").toInt(), 1);

    // A value that is not a function takes the button away.
    bar.setQueueActionValue(QJSValue(42));
    EXPECT_FALSE(bar.showsQueueButton());
}

TEST(PanelTopBar, SelectionCounterShowsWithRoutingActionsAndASelection)
{
    const struct {
        const char* name;
        bool routingActions;
        bool selection;
        bool shown;
    } cases[] = {
        {"both", true, true, true},
        {"noSelection", true, false, false},
        {"noRoutingActions", false, true, false},
    };
    for (const auto& c : cases) {
        FakeImportRouting model;
        PanelTopBarModel bar;
        bar.setImportSource(&model);
        bar.setShowsRoutingActions(c.routingActions);
        // The selection changes after the bar got its source, so the counter has to reflect a
        // later change and not just what was there when the source was set.
        model.setRoutingSelection(c.selection ? std::set<QUuid>{QUuid::createUuid()} : std::set<QUuid>{});
        EXPECT_EQ(bar.showsSelectionCounter(), c.shown) << c.name;
    }
}

TEST(PanelTopBar, HandsItsModelsToEveryButton)
{
    FakeToolbarQueue queue;
    FakeImportRouting importModel;
    test::FakeExportRefresh exportModel;
    auto engine = test::makeToolbarEngine(2);
    PanelTopBarModel bar;
    bar.setQueue(&queue);
    bar.setImportSource(&importModel);
    bar.setExportSource(&exportModel);
    bar.setEngine(engine.get());
    bar.setIsViewingQueue(true);

    // These compare addresses: a button must hold the very object given to the bar.
    EXPECT_EQ(bar.queueButton()->queue(), &queue);
    EXPECT_TRUE(bar.queueButton()->isViewingQueue());
    EXPECT_EQ(bar.refreshButton()->source(), &exportModel);
    EXPECT_EQ(bar.selectionCounter()->source(), &importModel);
    EXPECT_EQ(bar.selectAllButton()->source(), &importModel);
    EXPECT_EQ(bar.selectAllButton()->engine(), engine.get());
    EXPECT_EQ(bar.assignBusMenu()->source(), &importModel);
    EXPECT_EQ(bar.settingsButton()->anchorName(), "chromeSettingsButton");
    EXPECT_EQ(bar.settingsButton()->toolTip(), "Open Settings (Ctrl+,)");
}

} // namespace
} // namespace quenda::ui

namespace quenda::ui {
namespace {

TEST(PanelTopBar, EverySymbolTheButtonsNameHasAGlyph)
{
    // Locals are destroyed in reverse order, so in this test the fake and the engine go away
    // before the bar that was given them.
    PanelTopBarModel bar;
    auto engine = test::makeToolbarEngine(1);
    FakeImportRouting model;
    bar.setEngine(engine.get());
    bar.setImportSource(&model);
    QStringList names{bar.refreshButton()->symbol(), bar.assignBusMenu()->symbol(), bar.assignBusMenu()->clearSymbol(),
                      bar.settingsButton()->symbol(), bar.selectAllButton()->symbol()};
    // The engine has a single track, so selecting its id selects everything, 1 of 1, and that
    // switches the select-all button to its other symbol.
    model.setRoutingSelection({engine->tracks()[0].id});
    names.push_back(bar.selectAllButton()->symbol()); // the Deselect All one
    for (const QString& name : names) {
        EXPECT_TRUE(SymbolTable::contains(name)) << name.toStdString();
    }
    // The list starts with five names, so index 4 is the select-all symbol taken while nothing was
    // selected, and index 5 is the one added after the selection. The strings were copied when
    // read, so the later change does not alter entry 4.
    EXPECT_EQ(names[4], "checklist");
    EXPECT_EQ(names[5], "square.dashed");
}

} // namespace
} // namespace quenda::ui
