/*
 * Covers three toolbar models that work on one import model: a counter of the routing selection, a
 * select-all button and a menu that assigns a bus. Each gets the fake through setSource and reads
 * its state from there. The button also needs an engine, because the engine's tracks define what
 * "all" means, and it writes the selection and the range anchor back. The menu hands back a route,
 * or none to clear, and the fake records these writes for the tests to check.
 */
#include <Quenda2/ui/RoutingToolbarButtons.h>

#include "PanelTopBarFakes.h"

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace quenda::ui {
namespace {

using test::FakeImportRouting;

// Gives the ids of the first tracks in engine order. The count must not exceed the number of
// tracks, since the loop indexes without a check; a count of 0 gives an empty set.
std::set<QUuid> firstRoutingTracks(const ve::MultiTrackEngine& engine, std::size_t count)
{
    std::set<QUuid> ids;
    for (std::size_t i = 0; i < count; ++i) {
        ids.insert(engine.tracks()[i].id);
    }
    return ids;
}

// ---- Counter ----------------------------------------------------------------------------------

TEST(RoutingSelectionCounter, CountsTheSelectionAndShowsOnlyWithOne)
{
    FakeImportRouting model;
    RoutingSelectionCounterModel counter;
    counter.setSource(&model);
    const struct {
        std::size_t selected;
        const char* text;
        bool shown;
    } cases[] = {{0, "0 selected", false}, {1, "1 selected", true}, {12, "12 selected", true}};
    // The ids are random and there is no engine, so the counter counts ids without matching them
    // to tracks. The text is ready even when nothing is selected; only hasSelection tells the view
    // to hide it.
    for (const auto& c : cases) {
        std::set<QUuid> selection;
        for (std::size_t i = 0; i < c.selected; ++i) {
            selection.insert(QUuid::createUuid());
        }
        model.setRoutingSelection(selection);
        EXPECT_EQ(counter.text().toStdString(), c.text);
        EXPECT_EQ(counter.hasSelection(), c.shown) << c.text;
    }
}

// ---- Select all -------------------------------------------------------------------------------

struct SelectAllCase {
    const char* name;
    std::size_t tracks;
    std::size_t selected; // the first tracks
    const char* title;
    const char* symbol;
    bool enabled;
    // How many of the first tracks are selected after one click: either none or all of them.
    std::size_t selectedAfterClick;
};

class SelectAllRoutingCases : public ::testing::TestWithParam<SelectAllCase> {};

// The label and the click ask different questions. With 1 of 3 tracks selected the label still
// says "Select All", because not all are selected, yet the click clears the selection to 0,
// because some are. Deriving one from the other would break the someSelected row.
TEST_P(SelectAllRoutingCases, LabelFollowsAllSelectedClickFollowsAnySelected)
{
    // GIVEN an editor with the case's tracks, some selected for routing
    const SelectAllCase& c = GetParam();
    auto engine = test::makeToolbarEngine(c.tracks);
    FakeImportRouting model;
    model.setRoutingSelection(firstRoutingTracks(*engine, c.selected));
    SelectAllRoutingButtonModel button;
    button.setSource(&model);
    button.setEngine(engine.get());

    // THEN the label and the enable rule are the case's
    EXPECT_EQ(button.title().toStdString(), c.title);
    EXPECT_EQ(button.symbol().toStdString(), c.symbol);
    EXPECT_EQ(button.isEnabled(), c.enabled);
    EXPECT_EQ(button.shortcut(), "Ctrl+A");

    // WHEN it is clicked outside any text field
    button.trigger(nullptr);

    // THEN the selection is cleared or made whole, and the range anchor is cleared
    EXPECT_EQ(model.routingSelection(), firstRoutingTracks(*engine, c.selectedAfterClick));
    EXPECT_EQ(model.anchor(), std::nullopt);
    // The anchor could be empty without having been touched, so the count proves that the click
    // wrote it. The noTracks row expects the write too, although its button is disabled.
    EXPECT_EQ(model.anchorWrites, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectAllRoutingCases,
                         ::testing::Values(SelectAllCase{"noneSelected", 3, 0, "Select All", "checklist", true, 3},
                                           SelectAllCase{"someSelected", 3, 1, "Select All", "checklist", true, 0},
                                           SelectAllCase{"allSelected", 3, 3, "Deselect All", "square.dashed", true, 0},
                                           SelectAllCase{"noTracks", 0, 0, "Select All", "checklist", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SelectAllRoutingButton, FollowsTheEnginesTracks)
{
    auto engine = test::makeToolbarEngine(0);
    FakeImportRouting model;
    SelectAllRoutingButtonModel button;
    button.setSource(&model);
    button.setEngine(engine.get());
    QSignalSpy changes(&button, &SelectAllRoutingButtonModel::stateChanged);
    EXPECT_FALSE(button.isEnabled());

    // The temporary engine lives until the end of this statement, long enough for its tracks to be
    // handed over.
    engine->setTracks(test::makeToolbarEngine(2)->tracks());
    // Lets a notice that travels through the event loop arrive before the button is read.
    quenda::test::drainEvents();

    EXPECT_TRUE(button.isEnabled());
    // How many times the button announces the new tracks is left open; it must do so at least
    // once.
    EXPECT_GE(changes.count(), 1);
    model.setRoutingSelection(firstRoutingTracks(*engine, 2));
    EXPECT_EQ(button.title(), "Deselect All");
}

// ---- Assign bus ------------------------------------------------------------------------------

RouteOutput routingBus(const char* name)
{
    return RouteOutput{name, RouteOutputType::bus, std::nullopt};
}

// Reads the titles through the model's rows and title role, as a view does, so the order compared
// is the order shown.
std::vector<std::string> assignBusTitles(const AssignBusMenuModel& menu)
{
    std::vector<std::string> titles;
    for (int row = 0; row < menu.rowCount(); ++row) {
        titles.push_back(menu.data(menu.index(row), AssignBusMenuModel::TitleRole).toString().toStdString());
    }
    return titles;
}

TEST(AssignBusMenu, ItemsAreCleanedNamesInFindersOrder)
{
    // Each row fails under a plain comparison of characters: "Bus 10" would come before "Bus 2",
    // "FX" before "drums", and "Ébauche" after "Zebra". In the path state row the state word goes
    // from either end and runs of spaces shrink to one. Sorting before cleaning would put "Active.
    // Bus 12" first, while the cleaned names give Bus 3, Bus 12, Vox Bus.
    const struct {
        const char* name;
        std::vector<const char*> routes;
        std::vector<std::string> titles;
    } cases[] = {
        {"digitRunsByValue", {"Bus 10", "Bus 2", "Bus 1"}, {"Bus 1", "Bus 2", "Bus 10"}},
        {"caseIgnored", {"drums", "Bass", "FX"}, {"Bass", "drums", "FX"}},
        {"pathStatesCleanedBeforeOrdering",
         {"Inactive. Vox Bus", "Active. Bus 12", "Bus   3 Active."},
         {"Bus 3", "Bus 12", "Vox Bus"}},
        {"accentsBeforeLaterLetters", {"Zebra", "Ébauche", "Alpha"}, {"Alpha", "Ébauche", "Zebra"}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        // GIVEN the route choices of the import model
        FakeImportRouting model;
        std::vector<RouteOutput> routes;
        for (const char* name : c.routes) {
            routes.push_back(routingBus(name));
        }
        model.publishChoices(routes);

        // WHEN the menu reads them
        AssignBusMenuModel menu;
        menu.setSource(&model);

        // THEN they are titled and ordered by their cleaned names
        EXPECT_EQ(assignBusTitles(menu), c.titles) << c.name;
        EXPECT_EQ(menu.count(), static_cast<int>(c.titles.size())) << c.name;
    }
}

TEST(AssignBusMenu, AssignsTheChosenRouteOrClearsTheSelectionsRouting)
{
    // GIVEN two choices in reverse order and a selection
    FakeImportRouting model;
    // Sorting puts "Bus 1" in row 0 and the first published route in row 1, so choosing row 1
    // shows that a row is mapped to its sorted route and not to its place in the published list.
    model.publishChoices({routingBus("Bus 2 Inactive."), routingBus("Bus 1")});
    model.setRoutingSelection({QUuid::createUuid()});
    AssignBusMenuModel menu;
    menu.setSource(&model);

    // WHEN the second item, then "Clear Routing", then a row that does not exist are chosen
    menu.assign(1);
    menu.clearRouting();
    // Rows 0 and 1 exist, so 2 is one past the end. It must be ignored, which leaves two recorded
    // calls.
    menu.assign(2);

    // THEN the route passed back is the route value itself, uncleaned; then none
    ASSERT_EQ(model.assigned.size(), 2u);
    EXPECT_EQ(model.assigned[0], routingBus("Bus 2 Inactive."));
    // Clearing goes through the same record as assigning, with no route as its value.
    EXPECT_EQ(model.assigned[1], std::nullopt);
    EXPECT_EQ(menu.clearTitle(), "Clear Routing");
    EXPECT_EQ(menu.clearSymbol(), "xmark.circle");
    EXPECT_EQ(menu.title(), "Assign Bus");
    EXPECT_EQ(menu.symbol(), "cable.connector");
}

TEST(AssignBusMenu, EnableRuleAndToolTip)
{
    // Enabling needs a selection and at least one choice; discovery does not enter into it, so
    // choices already known stay usable while routes are read. The tooltip speaks of reading only
    // when discovery runs and there is no choice yet, and a missing selection does not change it.
    const struct {
        const char* name;
        bool selection;
        bool choices;
        bool discovering;
        bool enabled;
        const char* toolTip;
    } cases[] = {
        {"selectionAndChoices", true, true, false, true, "Assign one bus to every selected track"},
        {"noSelection", false, true, false, false, "Assign one bus to every selected track"},
        {"noChoices", true, false, false, false, "Assign one bus to every selected track"},
        {"noChoicesWhileDiscovering", true, false, true, false, "Reading routing from Pro Tools…"},
        {"choicesWhileDiscovering", true, true, true, true, "Assign one bus to every selected track"},
    };
    for (const auto& c : cases) {
        FakeImportRouting model;
        AssignBusMenuModel menu;
        menu.setSource(&model);
        // Made after setSource, so whatever that call announces is not counted.
        QSignalSpy changes(&menu, &AssignBusMenuModel::stateChanged);

        model.setRoutingSelection(c.selection ? std::set<QUuid>{QUuid::createUuid()} : std::set<QUuid>{});
        model.publishChoices(c.choices ? std::vector<RouteOutput>{routingBus("Bus 1")} : std::vector<RouteOutput>{});
        model.publishDiscovering(c.discovering);

        EXPECT_EQ(menu.isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(menu.toolTip().toStdString(), c.toolTip) << c.name;
        // Each of the three publishes above is announced once whatever its value, so the count is
        // 3 in every row, even where the selection or the choices are empty.
        EXPECT_EQ(changes.count(), 3) << c.name;
    }
}

} // namespace
} // namespace quenda::ui
