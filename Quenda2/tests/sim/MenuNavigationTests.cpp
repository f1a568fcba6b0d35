// The menu steps of the track moves and the preset recall against menus in the simulated Pro
// Tools: entries, the wanted entry's match, and the highlight moved by arrows (wrapping,
// corrections, an unreadable highlight, giving up, another application in front).

#include "tests/sim/MenuFixtures.h"
#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/reorder/ProToolsTrackReorder.h>
#include <Quenda2/automation/windows/ProToolsMenuWindows.h>

#include <SystemKit/accessibility/Names.h>
#include <SystemKit/events/KeyEvent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

using Reorder = ProToolsTrackReorder;
using Keys = std::vector<sk::KeyCode>;
constexpr sk::KeyCode up = sk::keyCode::upArrow;
constexpr sk::KeyCode down = sk::keyCode::downArrow;

class MenuNavigation : public MenuTest {};

// --- Matching the wanted entry ---

struct MatchCase {
    const char* name;
    std::string wanted;
    std::vector<std::string> titles;
    std::optional<std::size_t> index;
};

TEST(MenuEntryMatch, TheFirstRuleThatMatchesWins)
{
    const std::vector<MatchCase> cases{
        {"exact over suffix", "Bass", {"Synth Bass", "Bass"}, 1},
        {"two suffixes match nothing", "bass", {"Synth Bass", "Sub-Bass"}, std::nullopt},
        {"one suffix", "Bass", {"Synth Bass", "Bassoon"}, 0},
        {"a letter before the ending", "ass", {"Bass"}, std::nullopt},
        {"a digit before the ending", "2", {"Track 12"}, std::nullopt},
        {"the number whole", "12", {"Track 12"}, 0},
        {"trimmed, case ignored", " Drums\t", {"drums"}, 0},
        {"line breaks are not trimmed", "Drums", {"Drums\n"}, std::nullopt},
        {"no titles", "Drums", {}, std::nullopt},
        {"case ignored without locale in the suffix", "kick in", {"Drums: KICK IN"}, 0},
        {"a bullet before the ending", "Kick", {"\u2022Kick Pad", "\u2022Kick"}, 1},
        {"the suffix may not be the whole title", "Kick", {"Kicks", "KICK"}, 1},
    };
    for (const MatchCase& c : cases) {
        // WHEN the wanted title is matched among the titles  THEN the expected index or none
        EXPECT_EQ(Reorder::matchingMenuItem(c.wanted, c.titles), c.index) << c.name;
    }
}

TEST_F(MenuNavigation, EntriesAreTheEnabledTitledMenuItemsInOrder)
{
    // GIVEN a menu with a separator, a disabled item, a static text, an item known by its value
    // and an item whose AXEnabled cannot be read, and one whose title cannot be read but whose value can
    const std::size_t menu = menus.add({"Recall Track Preset", "", "Disabled", "Move to"}, menuFrame);
    auto& tree = *pt.ui->tree();
    const auto items = std::vector<sk::ax::ElementId>{menus.item(menu, 0).id(), menus.item(menu, 1).id(),
                                                      menus.item(menu, 2).id(), menus.item(menu, 3).id()};
    tree.setAttribute(pt.pid, items[2], "AXEnabled", sk::ax::Value(false));
    tree.setUnreadable(pt.pid, items[3], "AXEnabled");
    tree.addChild(pt.pid, menus.element(menu).id(), "AXStaticText", "Header");
    const auto valued = *tree.addChild(pt.pid, menus.element(menu).id(), "AXMenuItem");
    tree.setAttribute(pt.pid, valued, sk::ax::attribute::value, sk::ax::Value("By Value"));
    tree.setUnreadable(pt.pid, valued, sk::ax::attribute::title);
    // WHEN the entries are read
    std::vector<std::string> titles;
    for (const sk::ax::Element& item : Reorder::menuItems(menus.element(menu))) {
        titles.push_back(ProToolsMenuWindows::elementText(item));
    }
    // THEN separators, disabled items and other roles take no index
    EXPECT_EQ(titles, (std::vector<std::string>{"Recall Track Preset", "Move to", "By Value"}));
    const auto entry = Reorder::menuEntry(menus.element(menu), "move to");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->first, 1U);
    EXPECT_EQ(Reorder::menuEntry(menus.element(menu), "Delete"), std::nullopt);
}

TEST_F(MenuNavigation, TheHighlightIsReadAmongTheTitles)
{
    // GIVEN a menu whose highlight is on its third entry, read against titles in another case
    const std::size_t menu = menus.add({"A", "B", "C"}, menuFrame, 2);
    // THEN it is found exactly, ignoring case, and not at all among other titles or when unset
    EXPECT_EQ(Reorder::selectedMenuItems(menus.element(menu), {"A", "B", "C"}), 2U);
    EXPECT_EQ(Reorder::selectedMenuItems(menus.element(menu), {"a", "b", "c"}), 2U);
    EXPECT_EQ(Reorder::selectedMenuItems(menus.element(menu), {"X", "Y"}), std::nullopt);
    const std::size_t unset = menus.add({"A"}, menuFrame, std::nullopt);
    EXPECT_EQ(Reorder::selectedMenuItems(menus.element(unset), {"A"}), std::nullopt);
}

// --- Moving the highlight ---

struct WrapCase {
    const char* name;
    std::size_t from;
    std::size_t wanted;
    Keys keys;
};

TEST_F(MenuNavigation, TheFirstRoundTakesTheShorterWayRound)
{
    const std::vector<WrapCase> cases{
        {"last entry: once up", 0, 9, Keys(1, up)},
        {"exactly half goes down", 2, 7, Keys(5, down)},
        {"down past the last entry", 7, 2, Keys(5, down)},
        {"already there", 4, 4, Keys{}},
    };
    const std::vector<std::string> titles = numberedTitles(10);
    for (const WrapCase& c : cases) {
        // GIVEN a menu of ten entries with the highlight on `from`
        const std::size_t menu = menus.add(titles, menuFrame, c.from);
        menus.keys.clear();
        // WHEN the highlight is moved to `wanted`
        const bool placed = moveHighlight(c.wanted, menu, titles);
        // THEN the shorter way's arrows are pressed and the highlight is there
        EXPECT_TRUE(placed) << c.name;
        EXPECT_EQ(menus.keys, c.keys) << c.name;
        EXPECT_EQ(menus.highlight(menu), c.wanted) << c.name;
    }
    EXPECT_EQ(linesWith("correcting"), std::vector<std::string>{});
}

TEST_F(MenuNavigation, ACorrectingRoundMovesByThePlainDifference)
{
    // GIVEN a menu of ten whose highlight jumps to the last entry on the first arrow
    const std::vector<std::string> titles = numberedTitles(10);
    const std::size_t menu = menus.add(titles, menuFrame, 1);
    menus.jumps[0] = 9;
    // WHEN the highlight is moved to the first entry
    const bool placed = moveHighlight(0, menu, titles, "trackPreset");
    // THEN one Up, then nine more Ups without wrapping, and the correction is logged
    EXPECT_TRUE(placed);
    EXPECT_EQ(menus.keys, Keys(10, up));
    EXPECT_EQ(menus.highlight(menu), 0U);
    EXPECT_EQ(linesWith("correcting"), (std::vector<std::string>{"trackPreset: the highlight is on 'Entry 9', not "
                                                                 "'Entry 0' — correcting (round 1)"}));
    EXPECT_EQ(elapsedMs, 800);
}

TEST_F(MenuNavigation, AnUnreadableHighlightCommitsOnTheCount)
{
    const std::vector<std::string> titles = numberedTitles(5);
    for (const std::size_t wanted : {std::size_t{3}, std::size_t{0}}) {
        // GIVEN a menu that does not report its highlight
        const std::size_t menu = menus.add(titles, menuFrame, std::nullopt);
        menus.keys.clear();
        // WHEN the highlight is moved to `wanted`
        const bool placed = moveHighlight(wanted, menu, titles);
        // THEN as many Downs as the index, counted from the top, and true
        EXPECT_TRUE(placed);
        EXPECT_EQ(menus.keys, Keys(wanted, down));
    }
    EXPECT_EQ(linesWith("'Entry 3' is entry 3 of 5; highlight unreadable").size(), 1U);
}

TEST_F(MenuNavigation, AHighlightThatStopsAnsweringCommitsOnTheCountWithALine)
{
    // GIVEN a menu whose highlight can be read at the start but not after an arrow
    const std::vector<std::string> titles = numberedTitles(5);
    const std::size_t menu = menus.add(titles, menuFrame, 0);
    menus.highlightLostOnArrow = true;
    // WHEN the highlight is moved to the third entry
    const bool placed = moveHighlight(2, menu, titles, "trackPreset");
    // THEN two Downs, the line, and true
    EXPECT_TRUE(placed);
    EXPECT_EQ(menus.keys, Keys(2, down));
    EXPECT_EQ(linesWith("stopped reporting"),
              (std::vector<std::string>{
                  "trackPreset: the submenu stopped reporting its highlight — committing 'Entry 2' on the count"}));
}

TEST_F(MenuNavigation, AStuckHighlightIsGivenUpAfterThreeRounds)
{
    // GIVEN a menu whose highlight never moves
    const std::vector<std::string> titles = numberedTitles(5);
    const std::size_t menu = menus.add(titles, menuFrame, 0);
    menus.stuck = true;
    // WHEN the highlight is moved to the third entry
    const bool placed = moveHighlight(2, menu, titles);
    // THEN three rounds of two Downs, each mismatch logged, then the error line, and false
    EXPECT_FALSE(placed);
    EXPECT_EQ(menus.keys, Keys(6, down));
    EXPECT_EQ(linesWith("Entry 2"), (std::vector<std::string>{
                                        "reorder: 'Entry 2' is entry 2 of 5; highlight 0",
                                        "reorder: the highlight is on 'Entry 0', not 'Entry 2' — correcting (round 1)",
                                        "reorder: the highlight is on 'Entry 0', not 'Entry 2' — correcting (round 2)",
                                        "reorder: the highlight is on 'Entry 0', not 'Entry 2' — correcting (round 3)",
                                        "reorder: couldn't put the highlight on 'Entry 2' — not committing",
                                    }));
}

TEST_F(MenuNavigation, NoArrowGoesToAnotherApplicationInFront)
{
    // GIVEN a menu of Pro Tools, and another application in front
    const std::vector<std::string> titles = numberedTitles(5);
    const std::size_t menu = menus.add(titles, menuFrame, 0);
    const sk::ProcessId bystander = bystanderInFront();
    // WHEN the highlight is moved to the third entry
    const bool placed = moveHighlight(2, menu, titles, "trackPreset");
    // THEN nothing is sent anywhere and the caller is told to back out
    EXPECT_FALSE(placed);
    EXPECT_EQ(menus.keys, Keys{});
    EXPECT_EQ(pt.world.desktop->receivedBy(bystander), std::vector<sk::PostedEvent>{});
    EXPECT_EQ(linesWith("lost the front").size(), 1U);
}

TEST_F(MenuNavigation, ArrowsStopWhenAnotherApplicationTakesTheFrontHalfWay)
{
    // GIVEN another application that takes the front as the first arrow reaches Pro Tools
    const std::vector<std::string> titles = numberedTitles(9);
    const std::size_t menu = menus.add(titles, menuFrame, 0);
    const sk::ProcessId bystander =
        pt.world.desktop->addBystander("com.example.Bystander", "Bystander", {0, 0}, {1600, 1000});
    pt.observeKeys([&](const sk::PostedEvent& event) {
        if (event.type == sk::EventType::keyUp) {
            pt.world.desktop->bringToFront(bystander);
        }
    });
    // WHEN the highlight is moved four entries down
    const bool placed = moveHighlight(4, menu, titles);
    // THEN one arrow went to Pro Tools, none to the other application, and false
    EXPECT_FALSE(placed);
    EXPECT_EQ(menus.keys, Keys{down});
    EXPECT_EQ(pt.world.desktop->receivedBy(bystander), std::vector<sk::PostedEvent>{});
}

} // namespace
} // namespace quenda::test
