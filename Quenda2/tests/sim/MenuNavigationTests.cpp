// The menu steps of the track moves and the preset recall against menus in the simulated Pro
// Tools: entries, the wanted entry's match, the highlight moved by arrows (wrapping, corrections,
// an unreadable highlight, giving up, another application in front), and the waits for menus to
// open, close and be closed.

#include "tests/sim/MenuFixtures.h"
#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/AXUIAutomator.h>
#include <Quenda2/automation/ProToolsAXReaders.h>
#include <Quenda2/automation/ProToolsMenuWindows.h>
#include <Quenda2/automation/ProToolsTrackReorder.h>
#include <Quenda2/automation/ProToolsWindowOps.h>

#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/accessibility/Names.h>
#include <SystemKit/events/KeyEvent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
using Reorder = ProToolsTrackReorder;
using Keys = std::vector<sk::KeyCode>;
constexpr sk::KeyCode up = sk::keyCode::upArrow;
constexpr sk::KeyCode down = sk::keyCode::downArrow;
constexpr sk::KeyCode escape = sk::keyCode::escape;

const ptsim::WindowFrame menuFrame{{400, 300}, {200, 260}};

std::vector<std::string> numberedTitles(std::size_t count)
{
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < count; ++i) {
        titles.push_back("Entry " + std::to_string(i));
    }
    return titles;
}

class MenuNavigation : public ::testing::Test {
protected:
    template <class T> T run(QCoro::Task<T> task)
    {
        const long long begun = millisecondsAt(pt.world.time.monotonicNow());
        const auto started = start(std::move(task), pt.world.time);
        for (int i = 0; i < 10000 && !started->done && pt.world.time.advanceToNextDeadline(); ++i) {
        }
        EXPECT_TRUE(started->done);
        elapsedMs = millisecondsAt(started->finishedAt) - begun;
        return *started->result;
    }
    void runVoid(QCoro::Task<void> task)
    {
        const long long begun = millisecondsAt(pt.world.time.monotonicNow());
        const auto started = start(std::move(task), pt.world.time);
        for (int i = 0; i < 10000 && !started->done && pt.world.time.advanceToNextDeadline(); ++i) {
        }
        EXPECT_TRUE(started->done);
        elapsedMs = millisecondsAt(started->finishedAt) - begun;
    }

    bool moveHighlight(std::size_t wanted, std::size_t menu, const std::vector<std::string>& titles,
                       const std::string& label = "reorder")
    {
        return run(Reorder::moveHighlight(wanted, titles, menus.element(menu), titles.at(wanted), label, pt.world.time,
                                          pt.world.workspace));
    }

    std::vector<std::string> lines() const { return automationLines(capture); }
    std::vector<std::string> linesWith(const std::string& fragment) const
    {
        std::vector<std::string> found;
        for (const std::string& line : lines()) {
            if (line.find(fragment) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    sk::ProcessId bystanderInFront()
    {
        const sk::ProcessId bystander =
            pt.world.desktop->addBystander("com.example.Bystander", "Bystander", {0, 0}, {1600, 1000});
        pt.world.desktop->bringToFront(bystander);
        return bystander;
    }

    sk::log::ScopedCapture capture;
    ProToolsWorld pt;
    SimMenus menus{pt};
    long long elapsedMs = 0;
};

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

// --- Menu windows and the waits ---

TEST_F(MenuNavigation, OnlyUntitledDialogsAreMenuWindows)
{
    // GIVEN a menu, a titled dialog, a notice and an untitled window of another subrole
    const std::size_t menu = menus.add({"A"}, menuFrame);
    pt.ui->addWindow("Session Notes", "AXDialog", {{100, 100}, {300, 200}});
    pt.ui->addWindow("", "AXFloatingWindow", {{100, 100}, {300, 200}});
    // THEN the menu alone is a menu window
    EXPECT_EQ(ProToolsMenuWindows::menuWindows(pt.application()), std::vector<sk::ax::Element>{menus.element(menu)});
}

TEST_F(MenuNavigation, ANewMenuWindowIsTakenNearThePointOrAnyWhenAsked)
{
    // GIVEN a menu taken into the baseline, and two new ones
    const std::size_t old = menus.add({"Old"}, {{100, 100}, {100, 100}});
    const std::vector<sk::ax::Element> baseline = ProToolsMenuWindows::menuWindows(pt.application());
    const std::size_t first = menus.add({"First"}, {{400, 100}, {100, 100}});
    const std::size_t second = menus.add({"Second"}, {{700, 100}, {100, 100}});
    const auto await = [&](sk::ax::Point point, bool any) {
        return run(ProToolsMenuWindows::awaitNewMenuWindow(pt.application(), baseline, point, any, pt.world.time));
    };
    // THEN a point 3 points outside a new window's frame selects it at once
    EXPECT_EQ(await({397, 150}, false), menus.element(first));
    EXPECT_EQ(elapsedMs, 0);
    EXPECT_EQ(await({803, 203}, false), menus.element(second));
    // THEN 5 points outside, or inside a baseline window, finds nothing after 61 pauses
    EXPECT_EQ(await({395, 150}, false), std::nullopt);
    EXPECT_EQ(elapsedMs, 61 * 40);
    EXPECT_EQ(await({150, 150}, false), std::nullopt);
    // THEN with any window accepted the first new one in window order (the latest, in front)
    EXPECT_EQ(await({0, 0}, true), menus.element(second));
    static_cast<void>(old);
}

TEST_F(MenuNavigation, AMenuThatOpensLateIsFoundAtTheNextCheck)
{
    // GIVEN no menu yet, and one that opens 500 ms from now
    const std::vector<sk::ax::Element> baseline = ProToolsMenuWindows::menuWindows(pt.application());
    std::optional<std::size_t> late;
    pt.ui->runLater(500ms, [&] { late = menus.add({"Late"}, menuFrame); });
    // WHEN a new menu window is awaited at its centre
    const auto found =
        run(ProToolsMenuWindows::awaitNewMenuWindow(pt.application(), baseline, {500, 430}, false, pt.world.time));
    // THEN it is found at the first check after it opened
    ASSERT_TRUE(late);
    EXPECT_EQ(found, menus.element(*late));
    EXPECT_EQ(elapsedMs, 520);
}

TEST_F(MenuNavigation, MenusClosedAnswersAtOnceLateOrNever)
{
    // GIVEN a menu in the baseline
    menus.add({"Old"}, menuFrame);
    const std::vector<sk::ax::Element> baseline = ProToolsMenuWindows::menuWindows(pt.application());
    const auto closed = [&] {
        return run(ProToolsMenuWindows::awaitMenusClosed(pt.application(), baseline, pt.world.time));
    };
    // THEN only baseline menus open: true at once
    EXPECT_TRUE(closed());
    EXPECT_EQ(elapsedMs, 0);
    // THEN a new menu closing after 300 ms: true at the next check
    const std::size_t fresh = menus.add({"New"}, menuFrame);
    pt.ui->runLater(300ms, [&] { pt.ui->removeElement(menus.element(fresh).id()); });
    EXPECT_TRUE(closed());
    EXPECT_EQ(elapsedMs, 320);
    // THEN a new menu that stays: false after 25 pauses
    menus.add({"Stays"}, menuFrame);
    EXPECT_FALSE(closed());
    EXPECT_EQ(elapsedMs, 25 * 40);
}

TEST_F(MenuNavigation, EscapeClosesTheMenusOneLevelAtATime)
{
    // GIVEN a menu in the baseline, then a menu and its submenu
    menus.add({"Old"}, menuFrame);
    const std::vector<sk::ax::Element> baseline = ProToolsMenuWindows::menuWindows(pt.application());
    menus.add({"Menu"}, menuFrame);
    menus.add({"Submenu"}, {{600, 300}, {200, 100}});
    // WHEN the menus are closed
    runVoid(
        ProToolsMenuWindows::closeMenus(pt.application(), baseline, "trackPreset", pt.world.time, pt.world.workspace));
    // THEN two Escapes close the two new ones, the baseline menu stays, and nothing is logged
    EXPECT_EQ(menus.keys, (Keys{escape, escape}));
    EXPECT_EQ(ProToolsMenuWindows::menuWindows(pt.application()), baseline);
    EXPECT_EQ(elapsedMs, 400);
    EXPECT_EQ(lines(), std::vector<std::string>{});
}

TEST_F(MenuNavigation, NothingIsPressedWithoutANewMenu)
{
    // GIVEN only a baseline menu
    menus.add({"Old"}, menuFrame);
    const std::vector<sk::ax::Element> baseline = ProToolsMenuWindows::menuWindows(pt.application());
    // WHEN the menus are closed
    ptk::FakePTSLClient ptsl;
    ProToolsWindowOps ops{pt.world.time, pt.world.workspace};
    const Reorder reorder(ptsl, ops, pt.world.time, pt.world.workspace);
    runVoid(reorder.closeMenuWindows(pt.application(), baseline));
    // THEN no key and no line
    EXPECT_EQ(menus.keys, Keys{});
    EXPECT_EQ(lines(), std::vector<std::string>{});
}

TEST_F(MenuNavigation, AMenuThatNeverClosesTakesThreeEscapesAndIsLogged)
{
    // GIVEN a menu that Escape does not close
    const std::size_t menu = menus.add({"Stuck"}, menuFrame);
    menus.escapeCloses = false;
    // WHEN the menus are closed against an empty baseline
    runVoid(ProToolsMenuWindows::closeMenus(pt.application(), {}, "reorder", pt.world.time, pt.world.workspace));
    // THEN three Escapes 200 ms apart, then the line with the window's description
    EXPECT_EQ(menus.keys, Keys(3, escape));
    EXPECT_EQ(elapsedMs, 600);
    EXPECT_EQ(lines(), (std::vector<std::string>{"reorder: 1 menu window(s) would not close — ["
                                                 + ProToolsAX::describeWithActions(menus.element(menu)) + "]"}));
}

TEST_F(MenuNavigation, EscapesStopWhenAnotherApplicationTakesTheFront)
{
    // GIVEN a menu that Escape does not close, and another application taking the front as the
    // first Escape reaches Pro Tools
    menus.add({"Stuck"}, menuFrame);
    menus.escapeCloses = false;
    const sk::ProcessId bystander =
        pt.world.desktop->addBystander("com.example.Bystander", "Bystander", {0, 0}, {1600, 1000});
    pt.observeKeys([&](const sk::PostedEvent& event) {
        if (event.type == sk::EventType::keyUp) {
            pt.world.desktop->bringToFront(bystander);
        }
    });
    // WHEN the menus are closed
    runVoid(ProToolsMenuWindows::closeMenus(pt.application(), {}, "reorder", pt.world.time, pt.world.workspace));
    // THEN one Escape went to Pro Tools, none to the other application, and both lines follow
    EXPECT_EQ(menus.keys, Keys{escape});
    EXPECT_EQ(pt.world.desktop->receivedBy(bystander), std::vector<sk::PostedEvent>{});
    EXPECT_EQ(linesWith("reorder: Pro Tools lost focus with a menu open").size(), 1U);
    EXPECT_EQ(linesWith("reorder: 1 menu window(s) would not close").size(), 1U);
}

TEST_F(MenuNavigation, NoEscapeGoesToAnotherApplicationInFront)
{
    // GIVEN a menu of Pro Tools and another application in front
    menus.add({"Menu"}, menuFrame);
    const sk::ProcessId bystander = bystanderInFront();
    // WHEN the menus are closed
    runVoid(ProToolsMenuWindows::closeMenus(pt.application(), {}, "trackPreset", pt.world.time, pt.world.workspace));
    // THEN nothing is sent, and the lost front and the open menu are logged
    EXPECT_EQ(menus.keys, Keys{});
    EXPECT_EQ(pt.world.desktop->receivedBy(bystander), std::vector<sk::PostedEvent>{});
    const std::vector<std::string> logged = lines();
    ASSERT_EQ(logged.size(), 2U);
    EXPECT_EQ(logged[0], "trackPreset: Pro Tools lost focus with a menu open — not pressing Escape into another app");
    EXPECT_TRUE(logged[1].starts_with("trackPreset: 1 menu window(s) would not close — ["));
}

// --- Labelled elements and submenus ---

struct LabelCase {
    const char* name;
    std::vector<std::string> texts;
    std::string wanted;
    std::optional<std::size_t> found;
};

TEST_F(MenuNavigation, ALabelledElementIsFoundExactlyThenByPrefixThenByContainment)
{
    const std::vector<LabelCase> cases{
        {"exact over prefix", {"Move to\u2026", "Move to"}, "Move to", 1},
        {"prefix", {"Delete", "Move to\u2026"}, "Move to", 1},
        {"containment ignoring case", {"Delete", "track: move to"}, "Move to", 1},
        {"nothing", {"Delete"}, "Move to", std::nullopt},
        {"empty text: the first labelled", {"Delete", "Move to"}, "", 0},
    };
    for (const LabelCase& c : cases) {
        // GIVEN a menu with these entries  WHEN the text is looked for  THEN the expected entry
        const std::size_t menu = menus.add(c.texts, menuFrame);
        const auto found = ProToolsMenuWindows::findLabelledElement(menus.element(menu), c.wanted);
        if (c.found) {
            EXPECT_EQ(found, menus.item(menu, *c.found)) << c.name;
        } else {
            EXPECT_EQ(found, std::nullopt) << c.name;
        }
    }
}

TEST_F(MenuNavigation, AnEmptyTitleIsTheTextEvenWithAValue)
{
    // GIVEN an entry with an empty title and the value "Move to"
    const std::size_t menu = menus.add({""}, menuFrame);
    pt.ui->tree()->setAttribute(pt.pid, menus.item(menu, 0).id(), sk::ax::attribute::value, sk::ax::Value("Move to"));
    // THEN it is not labelled "Move to"
    EXPECT_EQ(ProToolsMenuWindows::findLabelledElement(menus.element(menu), "Move to"), std::nullopt);
}

TEST_F(MenuNavigation, ASubmenuIsTheEntrysWindowChild)
{
    // GIVEN an entry that gets a submenu window 200 ms from now, after a child of another role
    const std::size_t menu = menus.add({"Recall Track Preset"}, menuFrame);
    const sk::ax::ElementId entry = menus.item(menu, 0).id();
    auto& tree = *pt.ui->tree();
    tree.addChild(pt.pid, entry, "AXGroup", "Decoration");
    std::optional<sk::ax::ElementId> submenu;
    pt.ui->runLater(200ms, [&] { submenu = tree.addChild(pt.pid, entry, "AXWindow"); });
    // WHEN the submenu is awaited
    const auto found = run(Reorder::awaitSubmenuWindow(menus.item(menu, 0), pt.world.time));
    // THEN it is the window child, found at the next check
    ASSERT_TRUE(submenu);
    EXPECT_EQ(found, pt.element(*submenu));
    EXPECT_EQ(elapsedMs, 200);
}

TEST_F(MenuNavigation, AMissingSubmenuIsGivenUpAfterFiftyChecksOrAtOnceWhenStopped)
{
    // GIVEN an entry that never opens a submenu
    const std::size_t menu = menus.add({"Move to"}, menuFrame);
    // THEN after 49 pauses nothing
    EXPECT_EQ(run(Reorder::awaitSubmenuWindow(menus.item(menu, 0), pt.world.time)), std::nullopt);
    EXPECT_EQ(elapsedMs, 49 * 40);
    // THEN with the task stopped the checks run without pausing
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_EQ(run(Reorder::awaitSubmenuWindow(menus.item(menu, 0), pt.world.time, stopped.get_token())), std::nullopt);
    EXPECT_EQ(elapsedMs, 0);
}

} // namespace
} // namespace quenda::test
