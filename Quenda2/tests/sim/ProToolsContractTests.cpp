// What the routing operations take for granted in Pro Tools, walked one statement at a time against
// the simulated Pro Tools, reached only as the automation reaches the real one: accessibility reads
// and actions, and posted keys and clicks. Each test names the statement it holds Pro Tools to.

#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>
#include <Quenda2/automation/windows/ProToolsAXReaders.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>
#include <Quenda2/routing/ProToolsPalette.h>

#include <ProToolsSimulator/model/IOSetup.h>
#include <ProToolsSimulator/model/Track.h>
#include <ProToolsSimulator/ui/OutputMenu.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/accessibility/SystemWide.h>
#include <SystemKit/events/EventPosting.h>
#include <SystemKit/events/KeyEvent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace quenda::test {
namespace {

using AX = AXUIAutomator;
namespace ax = sk::ax;
using ptsim::TrackFormat;
using ptsim::TrackType;

constexpr int groupSearchDepth = 12;

// Two outputs and two buses, one of each inactive, one bus mapped to an output.
const ptsim::IOSetup contractIO{{{"Out 1-2", true, "Stereo", "A 1-2"}, {"Cue", false, "Mono", "A 3"}},
                                {{"Verb", true, "Stereo", "Out 1-2"}, {"Old Bus", false, "Mono", ""}}};

// One track of each kind the routing operations tell apart by their header's title.
struct TrackKind {
    const char* name;
    TrackType type;
    TrackFormat format;
    const char* groupTitle;
    bool carriesAudio; // a VCA only steers other tracks: its header has no Audio IO section
};
const std::vector<TrackKind> trackKinds{
    {"Kick", TrackType::audio, TrackFormat::mono, "Kick - Audio Track ", true},
    {"Verb Return", TrackType::aux, TrackFormat::stereo, "Verb Return - Aux Track ", true},
    {"Drum Level", TrackType::vca, TrackFormat::none, "Drum Level - VCA Track ", false},
    {"Drums", TrackType::routingFolder, TrackFormat::stereo, "Drums - Routing Folder Track ", true},
};

// Pro Tools in front over the session "Contract": the tracks given (mono audio) on "Out 1-2" and
// the contract's outputs and buses.
class Contract : public ::testing::Test {
protected:
    void openSession(const std::vector<std::string>& tracks)
    {
        pt.openSession("Contract", tracks);
        pt.proTools.editSession([](ptsim::Session& session) { session.io = contractIO; });
    }

    ax::Element application() const { return pt.application(); }

    std::optional<ax::Element> editWindow() const { return AX::axWindowTitled(application(), "Edit: "); }

    std::vector<ax::Element> trackGroups() const
    {
        std::vector<ax::Element> groups;
        if (const auto window = editWindow()) {
            AXElementSearch::collectTrackGroups(groupSearchDepth, true, groups, *window);
        }
        return groups;
    }

    std::optional<ax::Element> group(const std::string& title) const
    {
        for (const ax::Element& found : trackGroups()) {
            if (AX::axTitle(found) == title) {
                return found;
            }
        }
        return std::nullopt;
    }

    // Presses a menu item found by its path, as the automation presses Setup ▸ I/O… and the view switches.
    void pressMenuItem(const std::vector<std::string>& path) const
    {
        const auto item = AX::axMenuItemAtPath(path, application());
        ASSERT_TRUE(item) << path.back();
        ASSERT_TRUE(ax::performAction(*item, ax::action::press)) << path.back();
    }

    void setIOView(bool on) const
    {
        const std::vector<std::string> path{"View", "Edit Window Views", "I/O"};
        const auto item = AX::axMenuItemAtPath(path, application());
        ASSERT_TRUE(item);
        if (AX::axMenuItemMarkChar(*item).has_value() != on) {
            pressMenuItem(path);
        }
    }

    // The centre of an element on the screen, where the automation clicks it.
    static std::optional<sk::ScreenPoint> centreOf(const std::optional<ax::Element>& element)
    {
        const auto position = element ? AX::axPosition(*element) : std::nullopt;
        const auto size = element ? AX::axSize(*element) : std::nullopt;
        if (!position || !size) {
            return std::nullopt;
        }
        return sk::ScreenPoint{position->x + size->width / 2, position->y + size->height / 2};
    }

    std::optional<sk::ScreenPoint> outputPopUpCentre(const std::string& track) const
    {
        const auto header = group(track + " - Audio Track ");
        return centreOf(header ? ProToolsAX::outputPopUp(*header) : std::nullopt);
    }

    // Each audio track's output as its pop-up shows it.
    std::map<std::string, std::string> shownOutputs() const
    {
        std::map<std::string, std::string> outputs;
        for (const ax::Element& header : trackGroups()) {
            const auto popUp = ProToolsAX::outputPopUp(header);
            const auto name = ProToolsAX::trackNameField(header);
            if (popUp && name) {
                outputs[AX::axStringValue(*name).value_or("?")] = AX::axStringValue(*popUp).value_or("?");
            }
        }
        return outputs;
    }

    // Pro Tools' untitled dialog windows: the output pop-up's menu while it is open.
    std::vector<ax::Element> untitledDialogs() const
    {
        std::vector<ax::Element> found;
        for (const ax::Element& window : AX::axWindows(application())) {
            if (AX::axSubrole(window) == "AXDialog" && AX::axTitle(window).value_or("").empty()) {
                found.push_back(window);
            }
        }
        return found;
    }

    static void key(sk::KeyCode code, std::optional<sk::ProcessId> pid, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            AX::pressKey(code, sk::eventFlags::none, pid);
        }
    }

    ProToolsWorld pt;
};

// --- The application ---

// A Pro Tools registered under an edition's bundle identifier, made as ProToolsWorld makes the
// release (which it always registers as "com.avid.ProTools").
struct Edition {
    explicit Edition(const std::string& bundleIdentifier) : backend(world.desktop->tree()), sink(world.desktop)
    {
        world.desktop->tree()->setTimeSpender(
            [&time = world.time](std::chrono::nanoseconds spent) { time.spend(spent); });
        input = std::make_shared<ptsim::ForwardedInput>();
        pid = world.launch(bundleIdentifier, ptsim::versionText(proTools.host().version()), input);
        ui = std::make_shared<ptsim::ProToolsInterface>(world.desktop->tree(), pid, proTools);
        input->target = ui;
        world.desktop->bringToFront(pid);
        previousLookup = AXUIAutomator::setRunningApplicationsLookup(
            [workspace = &world.workspace] { return workspace->runningApplications(); });
    }
    ~Edition()
    {
        world.desktop->tree()->setTimeSpender({});
        AXUIAutomator::setRunningApplicationsLookup(std::move(previousLookup));
        ui->quit();
    }
    Edition(const Edition&) = delete;
    Edition& operator=(const Edition&) = delete;

    AutomationWorld world;
    ptsim::ProTools proTools;
    sk::ProcessId pid = 0;
    std::shared_ptr<ptsim::ForwardedInput> input;
    std::shared_ptr<ptsim::ProToolsInterface> ui;
    ax::ScopedBackend backend;
    sk::ScopedEventSink sink;
    AXUIAutomator::RunningApplicationsLookup previousLookup;
};

TEST(ProToolsContractApplication, EitherEditionIsFoundByItsBundleIdentifierAndItsMenuBarRead)
{
    for (const char* bundleIdentifier : {"com.avid.ProTools", "com.avid.ProToolsDeveloper"}) {
        SCOPED_TRACE(bundleIdentifier);
        // GIVEN only this edition of Pro Tools running, in front
        Edition edition(bundleIdentifier);
        // WHEN the automation picks the Pro Tools to drive and waits for its menu bar
        const std::string driven = ProToolsAX::proToolsBundleIdentifier(edition.world.workspace);
        ProToolsWindowOps ops(edition.world.time, edition.world.workspace);
        const auto wait = start(ops.waitForMenuBarPoll(15000, 500), edition.world.time);
        // THEN it drives that edition, whose application element answers at the first look with a
        // menu bar holding the items the routing operations press
        EXPECT_EQ(driven, bundleIdentifier);
        ASSERT_TRUE(wait->done);
        ASSERT_TRUE(wait->result->has_value());
        const ax::Element application = **wait->result;
        EXPECT_EQ(application.pid(), edition.pid);
        EXPECT_EQ(AX::axApplicationElement(bundleIdentifier), application);
        EXPECT_TRUE(AX::axMenuItemAtPath({"View", "Edit Window Views", "I/O"}, application));
        EXPECT_TRUE(AX::axMenuItemAtPath({"Setup", "I/O\u2026"}, application));
    }
}

TEST_F(Contract, KeysAndClicksReachProToolsOnlyWhileItIsInFront)
{
    struct Case {
        const char* name;
        bool otherInFront;
        bool click; // else a key through the HID event tap
    };
    const Case cases[] = {
        {"key, Pro Tools in front", false, false},
        {"key, another application in front", true, false},
        {"click, Pro Tools in front", false, true},
        {"click, another application in front", true, true},
    };
    openSession({"Kick"});
    setIOView(true);
    std::size_t keysReached = 0;
    pt.observeKeys([&](const sk::PostedEvent& event) {
        if (event.type == sk::EventType::keyDown) {
            ++keysReached;
        }
    });
    const sk::ProcessId other = pt.world.desktop->addBystander("com.example.Other", "Other", {0, 0}, {4000, 3000});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Pro Tools or another application covering the screen in front
        pt.world.desktop->bringToFront(c.otherInFront ? other : pt.pid);
        keysReached = 0;
        const std::size_t otherHad = pt.world.desktop->receivedBy(other).size();
        const auto popUp = outputPopUpCentre("Kick");
        ASSERT_TRUE(popUp);
        // WHEN a click lands on Kick's output pop-up, or an Up Arrow goes through the tap
        if (c.click) {
            AX::click(sk::eventFlags::none, *popUp);
        } else {
            key(sk::keyCode::upArrow, std::nullopt);
        }
        // THEN it reached Pro Tools (its menu opened, or it saw the key) only while it was in front
        const bool reachedProTools = c.click ? !untitledDialogs().empty() : keysReached == 1;
        EXPECT_EQ(reachedProTools, !c.otherInFront);
        EXPECT_EQ(pt.world.desktop->receivedBy(other).size() > otherHad, c.otherInFront);
        pt.world.desktop->bringToFront(pt.pid);
        key(sk::keyCode::escape, pt.pid); // closes a menu the click opened
        ASSERT_TRUE(untitledDialogs().empty());
    }
}

TEST_F(Contract, ItsMenuBarCanBeReadOnceItAnswersAndNotWhileItsAnswersAreHeldBack)
{
    struct Case {
        const char* name;
        std::function<void(ptsim::ProToolsInterface&)> holdBack;
        std::function<void(ptsim::ProToolsInterface&)> release;
    };
    const Case cases[] = {
        {"menu bar unreadable", [](auto& ui) { ui.setMenuBarUnreadable(true); },
         [](auto& ui) { ui.setMenuBarUnreadable(false); }},
        {"no answers at all", [](auto& ui) { ui.loseAnswers(); },
         [&](auto& ui) { ui.setBusyUntil(pt.world.time.monotonicNow()); }},
    };
    openSession({"Kick"});
    // GIVEN Pro Tools answering THEN its menu bar reads
    ASSERT_TRUE(AX::axMenuBar(application()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WHEN its answers are held back THEN the menu bar cannot be read
        c.holdBack(*pt.ui);
        EXPECT_EQ(AX::axMenuBar(application()), std::nullopt);
        // WHEN it answers again THEN the menu bar and its items read again
        c.release(*pt.ui);
        EXPECT_TRUE(AX::axMenuBar(application()));
        EXPECT_TRUE(AX::axMenuItemAtPath({"Setup", "I/O\u2026"}, application()));
    }
}

// --- The Edit window ---

class ContractEditWindow : public Contract {
protected:
    void SetUp() override
    {
        openSession({});
        pt.proTools.editSession([](ptsim::Session& session) {
            for (const TrackKind& kind : trackKinds) {
                ptsim::Track track = ptsim::makeTrack(kind.name, kind.type, kind.format);
                track.input = kind.type == TrackType::routingFolder ? "Bus 1-2" : "";
                session.tracks.push_back(track);
            }
        });
    }
};

TEST_F(ContractEditWindow, TheEditWindowIsTitledEditAndHoldsOneTitledGroupPerTrackWithItsNamePopUp)
{
    // GIVEN a session with an audio, an aux, a VCA and a routing folder track
    // WHEN the automation finds the Edit window and collects its track groups
    const auto window = editWindow();
    ASSERT_TRUE(window);
    const std::vector<ax::Element> groups = trackGroups();
    // THEN the window is titled after the session, and each track has one group titled
    // "<name> - <kind> Track " holding a name pop-up that shows the track's name
    EXPECT_EQ(AX::axTitle(*window), "Edit: Contract");
    ASSERT_EQ(groups.size(), trackKinds.size());
    for (std::size_t i = 0; i < trackKinds.size(); ++i) {
        SCOPED_TRACE(trackKinds[i].name);
        EXPECT_EQ(AX::axRole(groups[i]), "AXGroup");
        EXPECT_EQ(AX::axTitle(groups[i]), trackKinds[i].groupTitle);
        EXPECT_TRUE(ProToolsAX::isTrackHeaderTitle(AX::axTitle(groups[i])));
        const auto namePopUp = ProToolsAX::trackNameField(groups[i]);
        ASSERT_TRUE(namePopUp);
        EXPECT_EQ(AX::axRole(*namePopUp), "AXPopUpButton");
        EXPECT_EQ(AX::axStringValue(*namePopUp), trackKinds[i].name);
    }
}

TEST_F(ContractEditWindow, InputAndOutputPopUpsShowWhileTheIOViewIsOnAndNotWhileItIsOff)
{
    // GIVEN the I/O view as Pro Tools starts (off), then turned on, then off again from the View menu
    for (const bool on : {false, true, false}) {
        SCOPED_TRACE(on ? "I/O view on" : "I/O view off");
        setIOView(on);
        const auto item = AX::axMenuItemAtPath({"View", "Edit Window Views", "I/O"}, application());
        ASSERT_TRUE(item);
        EXPECT_EQ(AX::axMenuItemMarkChar(*item).has_value(), on);
        // WHEN each group's Audio IO pop-ups are read
        const std::vector<ax::Element> groups = trackGroups();
        ASSERT_EQ(groups.size(), trackKinds.size());
        for (std::size_t i = 0; i < trackKinds.size(); ++i) {
            const TrackKind& kind = trackKinds[i];
            SCOPED_TRACE(kind.name);
            const std::vector<ax::Element> popUps = ProToolsAX::audioIOPopUps(groups[i]);
            // THEN a track carrying audio shows its input then its output while the view is on,
            // and no track shows any while it is off
            if (!on || !kind.carriesAudio) {
                EXPECT_TRUE(popUps.empty());
                EXPECT_EQ(ProToolsAX::outputPopUp(groups[i]), std::nullopt);
                continue;
            }
            ASSERT_EQ(popUps.size(), 2u);
            EXPECT_EQ(AX::axStringValue(popUps[0]), kind.type == TrackType::routingFolder ? "Bus 1-2" : "no input");
            EXPECT_EQ(AX::axStringValue(popUps[1]), "Out 1-2");
            EXPECT_EQ(ProToolsAX::outputPopUp(groups[i]), popUps[1]);
            // AND the name pop-up is still there beside them
            EXPECT_TRUE(ProToolsAX::trackNameField(groups[i]));
        }
    }
}

// --- The output pop-up ---

class ContractOutputPopUp : public Contract {
protected:
    void SetUp() override
    {
        openSession({"Kick", "Snare", "Bass"});
        setIOView(true);
    }

    // Clicks Kick's output pop-up with the flags and gives the menu that opened.
    std::optional<ax::Element> openKicksMenu(sk::EventFlags flags)
    {
        const auto popUp = outputPopUpCentre("Kick");
        EXPECT_TRUE(popUp);
        if (!popUp) {
            return std::nullopt;
        }
        AX::click(flags, *popUp);
        const std::vector<ax::Element> menus = untitledDialogs();
        EXPECT_EQ(menus.size(), 1u);
        return menus.empty() ? std::nullopt : std::optional(menus.front());
    }

    std::optional<ax::Element> searchOutputs() const { return AX::axWindowTitled(application(), "Search Outputs"); }
    std::optional<ax::Element> newMemoryLocation() const
    {
        return AX::axWindowTitled(application(), "New Memory Location");
    }
};

TEST_F(ContractOutputPopUp, ItsMenuIsAnUntitledDialogWindowAtTheClick)
{
    // GIVEN no menu open
    ASSERT_TRUE(untitledDialogs().empty());
    // WHEN Kick's output pop-up is clicked
    const auto point = outputPopUpCentre("Kick");
    ASSERT_TRUE(point);
    const auto menu = openKicksMenu(sk::eventFlags::none);
    ASSERT_TRUE(menu);
    // THEN one untitled window of subrole AXDialog is there, at the click, listing its entries
    EXPECT_EQ(AX::axRole(*menu), "AXWindow");
    EXPECT_EQ(AX::axTitle(*menu), "");
    const auto position = AX::axPosition(*menu);
    const auto size = AX::axSize(*menu);
    ASSERT_TRUE(position && size);
    EXPECT_GE(point->x, position->x);
    EXPECT_LT(point->x, position->x + size->width);
    EXPECT_GE(point->y, position->y);
    EXPECT_LT(point->y, position->y + size->height);
    std::vector<ax::Element> entries;
    AXElementSearch::collectMenuItems(2, false, entries, *menu);
    EXPECT_GE(entries.size(), 3u);
}

TEST_F(ContractOutputPopUp, AShiftOptionClickAppliesTheChoiceToEverySelectedTrack)
{
    struct Case {
        const char* name;
        sk::EventFlags flags;
        std::map<std::string, std::string> outputs;
    };
    const Case cases[] = {
        {"plain click", sk::eventFlags::none, {{"Bass", "Out 1-2"}, {"Kick", "Verb"}, {"Snare", "Out 1-2"}}},
        {"Shift only", sk::eventFlags::shift, {{"Bass", "Out 1-2"}, {"Kick", "Verb"}, {"Snare", "Out 1-2"}}},
        {"Shift+Option",
         sk::eventFlags::shift | sk::eventFlags::option,
         {{"Bass", "Out 1-2"}, {"Kick", "Verb"}, {"Snare", "Verb"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN every track on "Out 1-2", Kick and Snare selected and Bass not
        pt.proTools.editSession([](ptsim::Session& session) {
            for (ptsim::Track& track : session.tracks) {
                track.output = "Out 1-2";
            }
        });
        pt.select({"Kick", "Snare"});
        // WHEN Kick's output pop-up is clicked with these modifiers and "Verb" chosen from its menu
        const auto menu = openKicksMenu(c.flags);
        ASSERT_TRUE(menu);
        std::vector<ax::Element> entries;
        AXElementSearch::collectMenuItems(2, false, entries, *menu);
        const auto verb = std::find_if(entries.begin(), entries.end(),
                                       [](const ax::Element& entry) { return AX::axTitle(entry) == "Verb"; });
        ASSERT_NE(verb, entries.end());
        const auto at = centreOf(*verb);
        ASSERT_TRUE(at);
        AX::click(sk::eventFlags::none, *at);
        // THEN the menu has closed and the pop-ups show the route on Kick, and on every selected
        // track only for Shift+Option
        EXPECT_TRUE(untitledDialogs().empty());
        EXPECT_EQ(shownOutputs(), c.outputs);
    }
}

TEST_F(ContractOutputPopUp, TheEntryBelowTheTopOpensSearchOutputsListingRouteSpaceParenthesisFormat)
{
    // GIVEN Kick's output menu open
    ASSERT_TRUE(openKicksMenu(sk::eventFlags::none));
    // WHEN the highlight is taken to the top, one entry down, and keypad Enter pressed, as the
    // automation does
    key(sk::keyCode::upArrow, pt.pid, 10);
    key(sk::keyCode::downArrow, pt.pid);
    key(sk::keyCode::keypadEnter, pt.pid);
    // THEN the menu is gone, no New Memory Location opened, and "Search Outputs" lists every
    // output and bus as "<route> (<format>)"
    EXPECT_TRUE(untitledDialogs().empty());
    EXPECT_EQ(newMemoryLocation(), std::nullopt);
    const auto window = searchOutputs();
    ASSERT_TRUE(window);
    EXPECT_EQ(AX::axTitle(*window), "Search Outputs");
    std::vector<ax::Element> entries;
    AXElementSearch::collectParenthesisedTitles(8, false, entries, *window);
    std::vector<std::string> titles;
    for (const ax::Element& entry : entries) {
        titles.push_back(AX::axTitle(entry).value_or("?"));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Out 1-2 (Stereo)", "Cue (Mono)", "Verb (Stereo)", "Old Bus (Mono)"}));
    key(sk::keyCode::escape, pt.pid);
    EXPECT_EQ(searchOutputs(), std::nullopt);
}

TEST_F(ContractOutputPopUp, AKeypadEnterThatReachesTheEditWindowOpensNewMemoryLocation)
{
    struct Case {
        const char* name;
        bool throughAMenuThatLetsItPass; // else with no menu open and the Edit window focused
    };
    const Case cases[] = {
        {"Edit window focused", false},
        {"menu letting keypad Enter through", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN nothing but the Edit window, or an output menu that passes keypad Enter on
        ptsim::OutputMenuBehaviour behaviour;
        behaviour.searchOpens = !c.throughAMenuThatLetsItPass;
        ptsim::setOutputMenuBehaviour(*pt.ui, behaviour);
        if (c.throughAMenuThatLetsItPass) {
            ASSERT_TRUE(openKicksMenu(sk::eventFlags::none));
            key(sk::keyCode::upArrow, pt.pid, 10);
            key(sk::keyCode::downArrow, pt.pid);
        }
        ASSERT_EQ(newMemoryLocation(), std::nullopt);
        // WHEN keypad Enter is sent to Pro Tools
        key(sk::keyCode::keypadEnter, pt.pid);
        // THEN a "New Memory Location" dialog is open, and no Search Outputs
        const auto dialog = newMemoryLocation();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(AX::axSubrole(*dialog), "AXDialog");
        EXPECT_EQ(searchOutputs(), std::nullopt);
        EXPECT_TRUE(untitledDialogs().empty());
        // AND its Cancel closes it
        const auto cancel = ProToolsAX::preferredButton(*dialog, {"Cancel"});
        ASSERT_TRUE(cancel);
        ASSERT_TRUE(ax::performAction(*cancel, ax::action::press));
        EXPECT_EQ(newMemoryLocation(), std::nullopt);
    }
}

// --- I/O Setup ---

TEST_F(Contract, IOSetupFromTheSetupMenuHasOutputAndBusTabsWithTablesOfActiveOrInactiveRows)
{
    // GIVEN a session with active and inactive outputs and buses, one bus mapped
    openSession({"Kick"});
    // WHEN Setup ▸ I/O… is pressed
    pressMenuItem({"Setup", "I/O\u2026"});
    const auto window = AX::axWindowTitled(application(), "I/O Setup");
    ASSERT_TRUE(window);
    struct Tab {
        const ProToolsAX::IOSetupTab& tab;
        std::vector<ProToolsAX::IORouteRow> rows;
    };
    const Tab tabs[] = {
        {ProToolsAX::outputTab, {{"Out 1-2 Active.", "A 1-2"}, {"Cue Inactive.", "A 3"}}},
        {ProToolsAX::busTab, {{"Verb Active.", "Out 1-2"}, {"Old Bus Inactive.", std::nullopt}}},
    };
    for (const Tab& t : tabs) {
        SCOPED_TRACE(t.tab.tabTitlePrefix);
        // AND its tab is found and pressed
        const auto tab = ProToolsAX::findIOSetupTab(*window, t.tab.tabTitlePrefix, t.tab.fallbackIndex);
        ASSERT_TRUE(tab);
        ASSERT_TRUE(ax::performAction(*tab, ax::action::press));
        EXPECT_EQ(ProToolsAX::isTabSelected(*tab), true);
        // THEN its table is titled "Output Setup" or "Bus Setup", each row's name carries "Active."
        // or "Inactive.", and a mapped bus shows its output in the menu button after the name
        const auto table = ProToolsAX::ioSetupTable(*window, t.tab.tableTitle);
        ASSERT_TRUE(table);
        EXPECT_EQ(AX::axTitle(*table), t.tab.tableTitle);
        EXPECT_EQ(ProToolsAX::ioRouteRows(*table), t.rows);
    }
}

// --- Color Palette ---

int brightness(std::uint32_t argb)
{
    return static_cast<int>(((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF));
}

TEST_F(Contract, TheColorPaletteHoldsThePaletteMapsColoursInThreeRowsFromBrightToDark)
{
    // GIVEN Kick selected and the Color Palette opened from the Window menu
    openSession({"Kick", "Snare"});
    pt.select({"Kick"});
    pressMenuItem({"Window", "Color Palette"});
    const auto window = AX::axWindowTitled(application(), "Color Palette");
    ASSERT_TRUE(window);
    const auto view = AXElementSearch::findColorPaletteView(3, *window);
    ASSERT_TRUE(view);
    const auto rows = AX::axRows(*view);
    ASSERT_TRUE(rows);
    // THEN it shows three rows of as many cells as the map has columns
    const auto& map = ProToolsColorMap::grid();
    ASSERT_EQ(rows->size(), 3u);
    ASSERT_EQ(map.size(), 3u);
    for (std::size_t row = 0; row < rows->size(); ++row) {
        const std::vector<ax::Element> cells = AX::axChildren((*rows)[row]);
        ASSERT_EQ(cells.size(), map[row].size());
        for (std::size_t column = 0; column < cells.size(); ++column) {
            const std::string key = std::to_string(row + 1) + "_" + std::to_string(column + 1);
            SCOPED_TRACE(key);
            // WHEN a cell is pressed
            ASSERT_TRUE(ax::performAction(cells[column], ax::action::press));
            // THEN the selected track takes the map's colour for that cell, which the map keys
            // back to the cell
            std::uint32_t kick = 0;
            pt.proTools.inspect([&](const ptsim::ProToolsState& state) {
                for (const ptsim::Track& track : state.session->tracks) {
                    if (track.name == "Kick") {
                        kick = track.argb;
                    }
                }
            });
            EXPECT_EQ(kick, map[row][column]);
            const auto cell = ProToolsColorMap::cells().find(kick);
            ASSERT_NE(cell, ProToolsColorMap::cells().end());
            EXPECT_EQ(cell->second, key);
        }
    }
    // AND in every column the first row is the brightest and the third the darkest
    for (std::size_t column = 0; column < map[0].size(); ++column) {
        SCOPED_TRACE(column + 1);
        EXPECT_GT(brightness(map[0][column]), brightness(map[1][column]));
        EXPECT_GT(brightness(map[1][column]), brightness(map[2][column]));
    }
    pressMenuItem({"Window", "Color Palette"});
    EXPECT_EQ(AX::axWindowTitled(application(), "Color Palette"), std::nullopt);
}

} // namespace
} // namespace quenda::test
