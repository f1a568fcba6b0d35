// The move gesture against the simulated Pro Tools: the lead selected and scrolled into view, its
// name control held still, the group selected, the track menu opened and its "Move to" submenu
// walked with type-ahead, arrows and Return, and where the tracks are afterwards. The keys go
// through the HID tap, so each goes only while Pro Tools is in front: with another application in
// front the walk stops, nothing reaches that application and nothing moves.

#include "tests/sim/AutomationTestSupport.h"
#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/reorder/ProToolsTrackReorder.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/model/Track.h>
#include <ProToolsSimulator/ui/EditWindowSwitches.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>
#include <ProToolsSimulator/ui/TrackContextMenu.h>

#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/events/KeyEvent.h>
#include <SystemKit/events/KeyboardLayout.h>
#include <SystemKit/events/LocalEventsSuppression.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sk {
inline void PrintTo(const LocalEventsSuppression& setting, std::ostream* out)
{
    *out << "{filter " << setting.filter << ", " << setting.interval.count() << " ms}";
}
} // namespace sk

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
using Names = std::vector<std::string>;
using Switches = ptsim::TrackContextMenuSwitches;
using Suppressions = std::vector<sk::LocalEventsSuppression>;

// A track where the session has it: its name and its folder's ("" at the top level).
struct Placed {
    std::string name;
    std::string parent;
    bool operator==(const Placed&) const = default;
};
using Layout = std::vector<Placed>;

std::ostream& operator<<(std::ostream& out, const Placed& placed)
{
    return out << placed.name << (placed.parent.empty() ? "" : " in " + placed.parent);
}

// The session every test starts from: two top-level tracks, the folder Drums with Hat and Tom,
// Bass, and the folder Keys with Piano.
const Layout startingLayout{{"Kick", ""},     {"Snare", ""}, {"Drums", ""}, {"Hat", "Drums"},
                            {"Tom", "Drums"}, {"Bass", ""},  {"Keys", ""},  {"Piano", "Keys"}};

const Suppressions setAndRestored{{sk::localEventsFilter::none, 500ms}, {sk::localEventsFilter::all, 250ms}};

const Names scrollKeys{"scroll", "scroll"};
const Names typeAhead{"m", "o", "v", "e", "Right"};

Names walk(const Names& rest)
{
    Names keys = scrollKeys;
    keys.insert(keys.end(), typeAhead.begin(), typeAhead.end());
    keys.insert(keys.end(), rest.begin(), rest.end());
    return keys;
}

// Pro Tools holding the starting session, in front. The gesture's pauses run on a clock of their
// own, moved with the world's, so that moving it never times out a PTSL call in flight.
class GestureWorld {
public:
    GestureWorld()
    {
        sk::resetLocalEventsSuppression();
        pt.openSession("Song", {"Kick", "Snare", "Hat", "Tom", "Bass", "Piano"});
        pt.proTools.editSession([](ptsim::Session& session) {
            ptsim::Track drums = ptsim::makeTrack("Drums", ptsim::TrackType::basicFolder, ptsim::TrackFormat::none);
            ptsim::Track keys = ptsim::makeTrack("Keys", ptsim::TrackType::basicFolder, ptsim::TrackFormat::none);
            std::vector<ptsim::Track> ordered;
            for (ptsim::Track& track : session.tracks) {
                if (track.name == "Hat") {
                    ordered.push_back(drums);
                }
                if (track.name == "Piano") {
                    ordered.push_back(keys);
                }
                if (track.name == "Hat" || track.name == "Tom") {
                    track.parentId = drums.id;
                }
                if (track.name == "Piano") {
                    track.parentId = keys.id;
                }
                ordered.push_back(track);
            }
            session.tracks = std::move(ordered);
        });
        pt.observeKeys([this](const sk::PostedEvent& event) {
            if (event.type == sk::EventType::keyDown && event.keyCode != sk::keyCode::shift) {
                keys.push_back(keyName(event));
            }
            if (event.type == sk::EventType::keyUp && event.keyCode == sk::keyCode::rightArrow && atRightArrow) {
                atRightArrow();
            }
            if (event.type == sk::EventType::keyUp && ++keyUps == loseFrontAtKeyUp) {
                pt.world.desktop->bringToFront(bystander());
            }
        });
    }
    ~GestureWorld() { sk::resetLocalEventsSuppression(); }
    GestureWorld(const GestureWorld&) = delete;
    GestureWorld& operator=(const GestureWorld&) = delete;

    void apply(const Switches& changed) { ptsim::setTrackContextMenuSwitches(*pt.ui, changed); }

    sk::ProcessId bystander()
    {
        if (bystander_ == 0) {
            bystander_ = pt.world.desktop->addBystander("com.example.Bystander", "Bystander", {0, 0}, {1600, 1000});
        }
        return bystander_;
    }

    // Runs the gesture to its end on the simulator's PTSL, or on `client`.
    void move(Names group, std::string destination, ptk::PTSLClient* client = nullptr)
    {
        ProToolsTrackReorder reorder(client != nullptr ? *client : pt.ptsl(), ops, opsTime, pt.world.workspace,
                                     opsTime);
        const std::string lead = group.front();
        const auto opsBegun = opsTime.monotonicNow();
        const auto worldBegun = pt.world.time.monotonicNow();
        const auto started =
            start(reorder.moveViaTrackMenu(std::move(group), lead, false, std::move(destination)), opsTime);
        runOnTwoClocks(started, opsTime, pt.world.time, opsBegun, worldBegun, 20000);
        EXPECT_TRUE(started->done) << "the gesture did not finish";
    }

    Layout layout() const
    {
        Layout placed;
        pt.proTools.inspect([&](const ptsim::ProToolsState& state) {
            for (const ptsim::Track& track : state.session->tracks) {
                std::string parent;
                for (const ptsim::Track& folder : state.session->tracks) {
                    if (folder.id == track.parentId) {
                        parent = folder.name;
                    }
                }
                placed.push_back({track.name, parent});
            }
        });
        return placed;
    }
    // The "Move to" entry of the open track menu, and the submenu it shows.
    std::optional<sk::ax::Element> moveToEntry() const
    {
        for (const sk::ax::Element& menu : ProToolsTrackReorder::menuWindows(pt.application())) {
            if (auto entry = ProToolsTrackReorder::findLabelledElement(menu, "Move to")) {
                return entry;
            }
        }
        return std::nullopt;
    }
    std::optional<sk::ax::Element> moveToSubmenu() const
    {
        const auto entry = moveToEntry();
        if (!entry) {
            return std::nullopt;
        }
        for (const sk::ax::Element& child : AXUIAutomator::axChildren(*entry)) {
            if (AXUIAutomator::axRole(child) == "AXWindow") {
                return child;
            }
        }
        return std::nullopt;
    }
    void setUnreadable(const sk::ax::Element& element, std::string_view attribute)
    {
        pt.world.desktop->tree()->setUnreadable(element.pid(), element.id(), attribute);
    }

    bool menusOpen() const { return !ProToolsTrackReorder::menuWindows(pt.application()).empty(); }
    std::vector<sk::PostedEvent> reachedBystander() { return pt.world.desktop->receivedBy(bystander()); }

    std::vector<std::string> lines() const { return automationLines(capture); }
    std::vector<std::string> linesWith(const std::string& fragment) const { return linesContaining(lines(), fragment); }

    sk::log::ScopedCapture capture;
    ProToolsWorld pt;
    sk::VirtualTime opsTime;
    ProToolsWindowOps ops{opsTime, pt.world.workspace};

    Names keys; // the key-downs that reached Pro Tools, named
    int keyUps = 0;
    int loseFrontAtKeyUp = -1;          // the bystander takes the front as this key-up reaches Pro Tools
    std::function<void()> atRightArrow; // runs once Pro Tools has handled the Right arrow

private:
    sk::ProcessId bystander_ = 0;
};

// The layout after moving `group` to the end of `folder`, in its order.
Layout movedInto(Layout layout, const Names& group, const std::string& folder)
{
    Layout moved;
    for (const std::string& name : group) {
        moved.push_back({name, folder});
    }
    std::erase_if(layout, [&](const Placed& placed) {
        return std::find(group.begin(), group.end(), placed.name) != group.end();
    });
    auto end = std::find_if(layout.begin(), layout.end(), [&](const Placed& p) { return p.name == folder; });
    while (end != layout.end() && (end->name == folder || end->parent == folder)) {
        ++end;
    }
    layout.insert(end, moved.begin(), moved.end());
    return layout;
}

std::string gestureLinePrefix(const std::string& destination)
{
    return "reorder: '" + destination + "' gesture — scroll+settle ";
}

struct GestureLandingCase {
    const char* name;
    Names group;
    std::string destination;
    std::function<void(GestureWorld&)> given;
    Names keysAfterTypeAhead;
    Layout landed;
    std::vector<std::string> logged; // lines besides the gesture's timing
    bool menusLeft = false;
};

TEST(MoveGesture, TheGroupLandsWhereTheMoveToEntrySays)
{
    const auto none = [](GestureWorld&) {};
    const auto with = [](std::function<void(Switches&)> change) {
        return [change](GestureWorld& t) {
            Switches s;
            change(s);
            t.apply(s);
        };
    };
    const Layout kickInDrums = movedInto(startingLayout, {"Kick"}, "Drums");
    const std::vector<GestureLandingCase> cases{
        {"two top-level tracks into a folder",
         {"Kick", "Snare"},
         "Drums",
         none,
         {"Down", "Return"},
         movedInto(startingLayout, {"Kick", "Snare"}, "Drums"),
         {},
         false},
        {"from one folder into another, the highlight going round the end",
         {"Tom"},
         "Keys",
         none,
         {"Up", "Return"},
         movedInto(startingLayout, {"Tom"}, "Keys"),
         {},
         false},
        {"a folder member out to the top level, above the folder it leaves",
         {"Hat"},
         "Top",
         none,
         {"Return"},
         {{"Kick", ""},
          {"Snare", ""},
          {"Hat", ""},
          {"Drums", ""},
          {"Tom", "Drums"},
          {"Bass", ""},
          {"Keys", ""},
          {"Piano", "Keys"}},
         {},
         false},
        {"entries shown with a bullet before the folder's name",
         {"Bass"},
         "Keys",
         with([](Switches& s) { s.moveToFolderPrefix = "\u2022 "; }),
         {"Up", "Return"},
         movedInto(startingLayout, {"Bass"}, "Keys"),
         {},
         false},
        {"an unreadable highlight: the arrows are counted from the first entry",
         {"Bass"},
         "Keys",
         with([](Switches& s) { s.highlightReadable = false; }),
         {"Down", "Down", "Return"},
         movedInto(startingLayout, {"Bass"}, "Keys"),
         {},
         false},
        {"menus that stay open after the commit",
         {"Kick"},
         "Drums",
         with([](Switches& s) { s.menusStayOpen = true; }),
         {"Down", "Return", "Escape", "Escape", "Escape"},
         kickInDrums,
         {"reorder: the menu did not close on its own after committing 'Drums'", "menu window(s) would not close"},
         true},
    };
    for (const GestureLandingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the starting session with Pro Tools in front
        GestureWorld world;
        c.given(world);
        // WHEN the group is moved through the track menu
        world.move(c.group, c.destination);
        // THEN it is where the entry put it, no track lost
        EXPECT_EQ(world.layout(), c.landed);
        // AND the keys were the scroll, the type-ahead, the arrows to the entry and Return, and
        // the clean-up's Escapes for menus left open
        EXPECT_EQ(world.keys, walk(c.keysAfterTypeAhead));
        EXPECT_EQ(world.menusOpen(), c.menusLeft);
        for (const std::string& line : c.logged) {
            EXPECT_EQ(world.linesWith(line).size(), 1U) << line;
        }
        // AND the user's input was held back for the walk only
        EXPECT_EQ(sk::localEventsSuppressionHistory(), setAndRestored);
        EXPECT_EQ(sk::localEventsSuppression(), sk::defaultLocalEventsSuppression);
        EXPECT_EQ(world.linesWith(gestureLinePrefix(c.destination)).size(), 1U);
        EXPECT_EQ(world.linesWith("reorder: couldn't"), std::vector<std::string>{});
    }
}

struct BackOutCase {
    const char* name;
    std::string destination;
    bool everyArrowRepeats;
    Names keysAfterTypeAhead;
    std::vector<std::string> logged;
};

TEST(MoveGesture, WhenTheEntryCannotBeChosenTheMenuIsBackedOutOfAndNothingMoves)
{
    const std::vector<BackOutCase> cases{
        {"a folder the submenu does not list",
         "Strings",
         false,
         {"Escape", "Escape"},
         {"reorder: 'Strings' isn't a recognisable 'Move to' entry — not typing it, leaving the group where it is",
          "'Move to' submenu inventory"}},
        {"a highlight that never lands where it is sent",
         "Drums",
         true,
         {"Down", "Up", "Down", "Escape", "Escape"},
         {"reorder: couldn't put the highlight on 'Drums' — not committing"}},
    };
    for (const BackOutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the starting session, whose "Move to" lists Top, Drums and Keys
        GestureWorld world;
        Switches s;
        s.everyArrowRepeats = c.everyArrowRepeats;
        world.apply(s);
        // WHEN Kick is moved to the destination
        world.move({"Kick"}, c.destination);
        // THEN no name is typed: Escape closes the submenu, the clean-up's Escape the track menu,
        // and nothing moves
        EXPECT_EQ(world.keys, walk(c.keysAfterTypeAhead));
        for (const std::string& line : c.logged) {
            EXPECT_EQ(world.linesWith(line).size(), 1U) << line;
        }
        EXPECT_EQ(world.layout(), startingLayout);
        EXPECT_FALSE(world.menusOpen());
        EXPECT_EQ(sk::localEventsSuppressionHistory(), setAndRestored);
    }
}

struct TypedTopCase {
    const char* name;
    std::function<void(GestureWorld&)> hide; // at the Right arrow
    std::string logged;
};

TEST(MoveGesture, TopIsTypedWhenTheSubmenuCannotBeRead)
{
    const std::vector<TypedTopCase> cases{
        {"the submenu shows but its entries cannot be read",
         [](GestureWorld& t) {
             const auto submenu = t.moveToSubmenu();
             ASSERT_TRUE(submenu.has_value());
             t.setUnreadable(*submenu, "AXChildren");
         },
         "reorder: 'Top' isn't among the 'Move to' entries that could be read — typing it instead"},
        {"no submenu can be seen at all",
         [](GestureWorld& t) {
             const auto entry = t.moveToEntry();
             ASSERT_TRUE(entry.has_value());
             t.setUnreadable(*entry, "AXChildren");
         },
         "reorder: couldn't see the 'Move to' submenu — typing 'Top' anyway"},
    };
    for (const TypedTopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the "Move to" submenu unreadable once it opens
        GestureWorld world;
        world.atRightArrow = [&world, &c] { c.hide(world); };
        // WHEN Tom is moved to the top level
        world.move({"Tom"}, "Top");
        // THEN "Top" is typed and committed, and Tom stands above the folder it left
        EXPECT_EQ(world.keys, walk({"T", "o", "p", "Return"}));
        EXPECT_EQ(world.linesWith("typing"), std::vector<std::string>{c.logged});
        const Layout landed{{"Kick", ""},     {"Snare", ""}, {"Tom", ""},  {"Drums", ""},
                            {"Hat", "Drums"}, {"Bass", ""},  {"Keys", ""}, {"Piano", "Keys"}};
        EXPECT_EQ(world.layout(), landed);
        EXPECT_FALSE(world.menusOpen());
        EXPECT_EQ(sk::localEventsSuppressionHistory(), setAndRestored);
    }
}

struct NotInFrontCase {
    const char* name;
    bool takenAfterGroupSelection; // else Pro Tools never comes forward
    Names keys;
    std::string logged;
};

TEST(MoveGesture, WithAnotherApplicationInFrontNoMenuOpensAndNoKeyIsSent)
{
    const std::vector<NotInFrontCase> cases{
        {"Pro Tools does not come forward for the scroll",
         false,
         {},
         "reorder: couldn't scroll 'Kick' into view — skipping this move"},
        {"another application takes the front once the group is selected", true, scrollKeys,
         "reorder: Pro Tools not frontmost — aborting this move without sending anything"},
    };
    for (const NotInFrontCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Pro Tools refusing to come forward, and another application in front from the
        // start or from the group's selection on
        GestureWorld world;
        ptk::FakePTSLClient client;
        client.onSelectTracksByName = [&](const Names& names, ptk::PTSLSelectionMode) {
            world.pt.select(names);
            if (names.size() > 1) {
                world.pt.world.desktop->setActivation(world.pt.pid, ptsim::Activation::refused);
                world.pt.world.desktop->bringToFront(world.bystander());
            }
        };
        if (!c.takenAfterGroupSelection) {
            world.pt.world.desktop->setActivation(world.pt.pid, ptsim::Activation::refused);
            world.pt.world.desktop->bringToFront(world.bystander());
        }
        // WHEN Kick and Snare are moved into Drums
        world.move({"Kick", "Snare"}, "Drums", &client);
        // THEN the gesture ends with its line: no menu, no key beyond the scroll, nothing to the
        // other application, the user's input never held back, no clean-up, nothing moved
        EXPECT_EQ(world.keys, c.keys);
        EXPECT_EQ(world.reachedBystander(), std::vector<sk::PostedEvent>{});
        EXPECT_EQ(world.linesWith(c.logged).size(), 1U);
        EXPECT_FALSE(world.menusOpen());
        EXPECT_EQ(sk::localEventsSuppressionHistory(), Suppressions{});
        EXPECT_EQ(sk::localEventsSuppression(), sk::defaultLocalEventsSuppression);
        EXPECT_EQ(world.linesWith("lost focus"), std::vector<std::string>{});
        EXPECT_EQ(world.linesWith("gesture —"), std::vector<std::string>{});
        EXPECT_EQ(world.layout(), startingLayout);
    }
}

struct FocusStolenCase {
    const char* name;
    int keyUp; // the bystander takes the front as this key-up reaches Pro Tools
    Names keys;
    std::vector<std::string> logged;
};

TEST(MoveGesture, FocusStolenMidWalkStopsItBeforeTheNextKey)
{
    const std::string stopped = " — stopping the move without sending keys into another app";
    const std::vector<FocusStolenCase> cases{
        {"during the type-ahead",
         3,
         {"scroll", "scroll", "m"},
         {"reorder: Pro Tools lost focus before typing 'move'" + stopped}},
        {"before the submenu opens",
         6,
         {"scroll", "scroll", "m", "o", "v", "e"},
         {"reorder: Pro Tools lost focus before Right arrow" + stopped}},
        {"before the highlight moves",
         7,
         walk({}),
         {"reorder: Pro Tools lost the front — not moving the highlight to 'Drums'",
          "reorder: Pro Tools lost focus before Escape" + stopped}},
        {"before the commit", 8, walk({"Down"}), {"reorder: Pro Tools lost focus before Return" + stopped}},
    };
    for (const FocusStolenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN another application taking the front as the case's key reaches Pro Tools
        GestureWorld world;
        world.loseFrontAtKeyUp = c.keyUp;
        // WHEN Kick is moved into Drums
        world.move({"Kick"}, "Drums");
        // THEN no key follows, none reached the other application, and nothing moved
        EXPECT_EQ(world.keys, c.keys);
        EXPECT_EQ(world.reachedBystander(), std::vector<sk::PostedEvent>{});
        EXPECT_EQ(world.layout(), startingLayout);
        for (const std::string& line : c.logged) {
            EXPECT_EQ(world.linesWith(line).size(), 1U) << line;
        }
        // AND the clean-up sends no Escape into it either, and says what it left open
        EXPECT_EQ(
            world.linesWith("reorder: Pro Tools lost focus with a menu open — not pressing Escape into another app")
                .size(),
            1U);
        EXPECT_EQ(world.linesWith("menu window(s) would not close").size(), 1U);
        EXPECT_EQ(sk::localEventsSuppressionHistory(), setAndRestored);
    }
}

struct SettlingCase {
    const char* name;
    int movingReadings; // readings of the name control that still find it moving
    int readings;       // position readings the wait makes, 40 ms apart
};

TEST(MoveGesture, TheMenuOpensOnceTheNameControlHoldsStill)
{
    const std::vector<SettlingCase> cases{
        {"still from the start: three equal readings", 0, 3},
        {"moving for four readings, then three equal ones", 4, 7},
        {"never still: given up after 26 readings", 100, 26},
    };
    for (const SettlingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN name controls that move for the case's readings after each placing of the headers
        GestureWorld world;
        ptsim::EditWindowSwitches edit = world.pt.ui->editWindowSwitches();
        edit.nameControlSettlesAfterReadings = c.movingReadings;
        world.pt.ui->setEditWindowSwitches(edit);
        // WHEN Kick is moved into Drums
        world.move({"Kick"}, "Drums");
        // THEN the approach took the case's readings, 40 ms apart, and the move landed
        EXPECT_EQ(world.linesWith(gestureLinePrefix("Drums") + std::to_string(c.readings * 40) + "ms, menu ").size(),
                  1U);
        EXPECT_EQ(world.layout(), movedInto(startingLayout, {"Kick"}, "Drums"));
        EXPECT_EQ(world.keys, walk({"Down", "Return"}));
    }
}

TEST(MoveGesture, WithoutANameControlTheGestureEndsAfterTenAttempts)
{
    // GIVEN Kick's header drawn without its name control
    GestureWorld world;
    ptsim::EditWindowSwitches edit = world.pt.ui->editWindowSwitches();
    edit.nameControlMissing = {"Kick"};
    world.pt.ui->setEditWindowSwitches(edit);
    // WHEN Kick is moved into Drums
    world.move({"Kick"}, "Drums");
    // THEN each of the 10 attempts logged the header's inventory, then the gesture gave up: no
    // menu, no key beyond the scroll, the user's input never held back, nothing moved
    EXPECT_EQ(world.linesWith("channel strip 'Kick'").size(), 10U);
    EXPECT_EQ(world.linesWith("reorder: no track menu control"),
              std::vector<std::string>{"reorder: no track menu control on screen for 'Kick'"});
    EXPECT_EQ(world.keys, scrollKeys);
    EXPECT_FALSE(world.menusOpen());
    EXPECT_EQ(sk::localEventsSuppressionHistory(), Suppressions{});
    EXPECT_EQ(world.layout(), startingLayout);
}

} // namespace
} // namespace quenda::test
