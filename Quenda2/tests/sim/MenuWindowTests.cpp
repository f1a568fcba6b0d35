// Pro Tools' menu windows as the menu walks see them, against menus in the simulated Pro Tools:
// which windows are menus, the waits for a menu or submenu to open and for menus to close,
// closing them with Escape only while Pro Tools is in front, and entries found by their text.

#include "tests/sim/MenuFixtures.h"
#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/reorder/ProToolsTrackReorder.h>
#include <Quenda2/automation/windows/ProToolsAXReaders.h>
#include <Quenda2/automation/windows/ProToolsMenuWindows.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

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
constexpr sk::KeyCode escape = sk::keyCode::escape;

class MenuWindows : public MenuTest {};

// --- Menu windows and the waits ---

TEST_F(MenuWindows, OnlyUntitledDialogsAreMenuWindows)
{
    // GIVEN a menu, a titled dialog, a notice and an untitled window of another subrole
    const std::size_t menu = menus.add({"A"}, menuFrame);
    pt.ui->addWindow("Session Notes", "AXDialog", {{100, 100}, {300, 200}});
    pt.ui->addWindow("", "AXFloatingWindow", {{100, 100}, {300, 200}});
    // THEN the menu alone is a menu window
    EXPECT_EQ(ProToolsMenuWindows::menuWindows(pt.application()), std::vector<sk::ax::Element>{menus.element(menu)});
}

TEST_F(MenuWindows, ANewMenuWindowIsTakenNearThePointOrAnyWhenAsked)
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

TEST_F(MenuWindows, ANewMenuWithoutAReadableFrameIsPassedOver)
{
    // GIVEN a new menu whose size cannot be read, in front of one that holds the point too
    const std::size_t behind = menus.add({"Behind"}, menuFrame);
    const std::size_t unframed = menus.add({"Unframed"}, menuFrame);
    pt.ui->tree()->setUnreadable(pt.pid, menus.element(unframed).id(), sk::ax::attribute::size);
    // WHEN a new menu window is awaited at the centre
    const auto found =
        run(ProToolsMenuWindows::awaitNewMenuWindow(pt.application(), {}, {500, 430}, false, pt.world.time));
    // THEN the one with a frame is taken
    EXPECT_EQ(found, menus.element(behind));
}

TEST_F(MenuWindows, AMenuThatOpensLateIsFoundAtTheNextCheck)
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

TEST_F(MenuWindows, MenusClosedAnswersAtOnceLateOrNever)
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

TEST_F(MenuWindows, EscapeClosesTheMenusOneLevelAtATime)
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

TEST_F(MenuWindows, NothingIsPressedWithoutANewMenu)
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

TEST_F(MenuWindows, AMenuThatNeverClosesTakesThreeEscapesAndIsLogged)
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

TEST_F(MenuWindows, EscapesStopWhenAnotherApplicationTakesTheFront)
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

TEST_F(MenuWindows, NoEscapeGoesToAnotherApplicationInFront)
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

TEST_F(MenuWindows, ALabelledElementIsFoundExactlyThenByPrefixThenByContainment)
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

TEST_F(MenuWindows, AnEmptyTitleIsTheTextEvenWithAValue)
{
    // GIVEN an entry with an empty title and the value "Move to"
    const std::size_t menu = menus.add({""}, menuFrame);
    pt.ui->tree()->setAttribute(pt.pid, menus.item(menu, 0).id(), sk::ax::attribute::value, sk::ax::Value("Move to"));
    // THEN it is not labelled "Move to"
    EXPECT_EQ(ProToolsMenuWindows::findLabelledElement(menus.element(menu), "Move to"), std::nullopt);
}

TEST_F(MenuWindows, ASubmenuIsTheEntrysWindowChild)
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

TEST_F(MenuWindows, AMissingSubmenuIsGivenUpAfterFiftyChecksOrAtOnceWhenStopped)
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
