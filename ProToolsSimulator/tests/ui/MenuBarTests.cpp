#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>

#include <ProToolsSimulator/simulator/ProTools.h>

namespace ptsim::test {
namespace {

using MenuBarTest = InterfaceTest;

std::optional<bool> enabled(const std::optional<ax::Element>& item)
{
    return item ? ax::boolAttribute(*item, "AXEnabled") : std::nullopt;
}

TEST_F(MenuBarTest, TheMenuBarHoldsProToolsMenusInOrder)
{
    // GIVEN Pro Tools WHEN its menu bar is read THEN it lists the ten menus, each with one AXMenu
    const auto bar = ax::elementAttribute(app(), ax::attribute::menuBar);
    ASSERT_TRUE(bar);
    EXPECT_EQ(ax::textAttribute(*bar, ax::attribute::role), "AXMenuBar");
    EXPECT_EQ(childTitles(*bar, "AXMenuBarItem"),
              std::vector<std::string>(
                  {"Pro Tools", "File", "Edit", "View", "Track", "Event", "AudioSuite", "Options", "Setup", "Window"}));
    for (const ax::Element& item : children(*bar)) {
        const auto menus = children(item);
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(ax::textAttribute(menus[0], ax::attribute::role), "AXMenu");
        EXPECT_FALSE(children(menus[0]).empty());
    }
}

TEST_F(MenuBarTest, ThePathsTheAutomationWalksExistWithExactTitles)
{
    // GIVEN Pro Tools WHEN menu paths are walked THEN exactly the items Pro Tools spells are found
    struct Case {
        std::vector<std::string> path;
        bool found;
    };
    const std::vector<Case> cases = {
        {{"Track"}, true},
        {{"Track", "Delete"}, true},
        {{"Track", "Delete..."}, false},
        {{"Track", "Scroll to Track\u2026"}, true},
        {{"Track", "Scroll to Track..."}, false},
        {{"View", "Edit Window Views", "I/O"}, true},
        {{"View", "Track Number"}, true},
        {{"Window", "Color Palette"}, true},
        {{"Edit", "Strip Silence"}, true},
        {{"Edit", "strip silence"}, false},
        {{"Setup", "I/O\u2026"}, true},
        {{"Setup", "I/O..."}, false},
        {{"Help"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.path));
        const auto item = menuItemAtPath(c.path);
        EXPECT_EQ(item.has_value(), c.found);
        if (item && c.path.size() > 1) {
            EXPECT_EQ(ax::textAttribute(*item, ax::attribute::role), "AXMenuItem");
        }
    }
}

TEST_F(MenuBarTest, DeleteIsEnabledOnlyWhileATrackIsSelected)
{
    // GIVEN a session with two tracks, none selected THEN Track > Delete is disabled
    openSession();
    createTrack("Kick");
    createTrack("Snare");
    EXPECT_EQ(enabled(menuItemAtPath({"Track", "Delete"})), false);

    // WHEN a track is selected over PTSL THEN it is enabled
    selectTracks({"Snare"});
    EXPECT_EQ(enabled(menuItemAtPath({"Track", "Delete"})), true);
}

TEST_F(MenuBarTest, PressingTrackDeleteDeletesTheTracksSelectedOverPtsl)
{
    // GIVEN three tracks, two of them selected over PTSL
    openSession();
    for (const char* name : {"Kick", "Snare", "Bass"}) {
        createTrack(name);
    }
    selectTracks({"Kick", "Bass"});

    // WHEN Track > Delete is pressed
    const auto item = menuItemAtPath({"Track", "Delete"});
    ASSERT_TRUE(item);
    EXPECT_TRUE(ax::performAction(*item, ax::action::press));

    // THEN PTSL's track list no longer holds them, the Edit window follows, and Delete is disabled
    EXPECT_EQ(trackList(), std::vector<std::string>({"Snare"}));
    EXPECT_EQ(childTitles(*windowTitled("Edit: "), "AXGroup"),
              std::vector<std::string>({"Counter Display Cluster", "Snare - Audio Track "}));
    EXPECT_EQ(enabled(menuItemAtPath({"Track", "Delete"})), false);
}

TEST_F(MenuBarTest, PressingADisabledItemChangesNothing)
{
    // GIVEN a track that is not selected WHEN the disabled Delete is pressed THEN the track stays
    openSession();
    createTrack("Kick");
    ax::performAction(*menuItemAtPath({"Track", "Delete"}), ax::action::press);
    EXPECT_EQ(trackList(), std::vector<std::string>({"Kick"}));
}

TEST_F(MenuBarTest, ViewSwitchesShowTheirMarkAndTurnOverWhenPressed)
{
    // GIVEN Pro Tools as it starts THEN Track Number is marked and the I/O view is not
    const auto trackNumber = menuItemAtPath({"View", "Track Number"});
    const auto io = menuItemAtPath({"View", "Edit Window Views", "I/O"});
    ASSERT_TRUE(trackNumber && io);
    EXPECT_EQ(ax::textAttribute(*trackNumber, ax::attribute::menuItemMarkChar), "\u2713");
    EXPECT_FALSE(ax::textAttribute(*io, ax::attribute::menuItemMarkChar));

    // WHEN each is pressed THEN their marks turn over
    ax::performAction(*trackNumber, ax::action::press);
    ax::performAction(*io, ax::action::press);
    EXPECT_FALSE(ax::textAttribute(*trackNumber, ax::attribute::menuItemMarkChar));
    EXPECT_EQ(ax::textAttribute(*io, ax::attribute::menuItemMarkChar), "\u2713");
}

TEST_F(MenuBarTest, ALaterItemJoinsItsMenuOrGivesAnInertItemItsEffect)
{
    // GIVEN Pro Tools WHEN a command is added under a new path and another onto an inert item
    int palettePresses = 0;
    int newPresses = 0;
    EXPECT_TRUE(
        ui->addMenuItem(MenuItem::command({"Window", "Color Palette"}, [&](ProToolsInterface&) { ++palettePresses; })));
    EXPECT_TRUE(ui->addMenuItem(MenuItem::command(
        {"Track", "Make Inactive"}, [&](ProToolsInterface&) { ++newPresses; },
        [](const ProToolsState& state) { return state.session.has_value(); })));

    // THEN both run when pressed, the new one only once it is enabled
    ax::performAction(*menuItemAtPath({"Window", "Color Palette"}), ax::action::press);
    ax::performAction(*menuItemAtPath({"Track", "Make Inactive"}), ax::action::press);
    EXPECT_EQ(palettePresses, 1);
    EXPECT_EQ(newPresses, 0);
    openSession();
    ax::performAction(*menuItemAtPath({"Track", "Make Inactive"}), ax::action::press);
    EXPECT_EQ(newPresses, 1);
    // AND a submenu's own title is no item to take over
    EXPECT_FALSE(ui->addMenuItem(MenuItem::inert({"View", "Edit Window Views"})));
}

} // namespace
} // namespace ptsim::test
