#include "tests/sim/ProToolsWorld.h"
#include "tests/support/RouteFields.h"

#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <ProToolsSimulator/model/IOSetup.h>
#include <ProToolsSimulator/ui/IOSetupWindow.h>

#include <SystemKit/accessibility/SystemWide.h>
#include <SystemKit/events/KeyEvent.h>
#include <SystemKit/workspace/BundleInfo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
using AX = AXUIAutomator;
using B = ptsim::IOSetupBehaviour;
using L = ptsim::IOSetupLayout;
using Gate = ProToolsRouteDiscovery::IOSetupGate;

constexpr auto output = RouteOutputType::output;
constexpr auto bus = RouteOutputType::bus;

const std::string neverAppeared = "the route catalogue (the I/O Setup window never appeared)";
const std::string readTimedOut =
    "the route catalogue (the I/O Setup read timed out \u2014 folder buses come from the Edit window)";
const std::string notClosed = "the route catalogue (Pro Tools\u2019 I/O Setup window couldn\u2019t be closed \u2014 "
                              "close it in Pro Tools and try again)";
const std::string outputsUnreadable = "the session\u2019s outputs (I/O Setup\u2019s Output tab couldn\u2019t be read)";
const std::string outputsTimedOut = "the session\u2019s outputs (I/O Setup\u2019s Output tab read timed out)";
const std::string busesUnreadable = "the session\u2019s buses (I/O Setup\u2019s Bus tab couldn\u2019t be read)";

// Two outputs and two buses, one of them mapped.
const ptsim::IOSetup plainIO{{{"Main", true, "Stereo", "A 1-2"}, {"Cue", false, "Mono", "A 3"}},
                             {{"Verb", true, "Stereo", "Main"}, {"Dry", true, "Stereo", ""}}};

// A behaviour or layout with one thing changed.
template <class T, class F> T with(F change)
{
    T value;
    change(value);
    return value;
}

using Route = testsupport::RouteFields;
using testsupport::fields;

const std::vector<Route> plainRoutes{{"Main Active.", output, {}},
                                     {"Cue Inactive.", output, {}},
                                     {"Verb Active.", bus, "Main"},
                                     {"Dry Active.", bus, {}}};
const std::vector<Route> plainBusesUntyped{{"Verb Active.", std::nullopt, "Main"}, {"Dry Active.", std::nullopt, {}}};

// The route discovery's own lines: those of the catalogue and of the closing.
std::vector<std::string> discoveryLines(const sk::log::ScopedCapture& capture)
{
    std::vector<std::string> lines;
    for (const std::string& line : automationLines(capture)) {
        if (line.starts_with("discoverAllRoutes: ") || line.starts_with("closeIOSetup: ")) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The milliseconds a line "<prefix>N ms" gives, or -1 when no line has the prefix.
long long millisecondsIn(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (const std::string& line : lines) {
        if (line.starts_with(prefix) && line.ends_with("ms")) {
            return std::stoll(line.substr(prefix.size(), line.size() - prefix.size() - 2));
        }
    }
    return -1;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Callers hold the gate for the whole call; `heldThroughout` says whether it was held at each
// turn of virtual time.
QCoro::Task<DiscoveredRoutes> gatedDiscovery(ProToolsRouteDiscovery& discovery, std::stop_token stop)
{
    co_await Gate::shared().acquire();
    DiscoveredRoutes routes = co_await discovery.discoverAllRoutes(stop);
    Gate::shared().release();
    co_return routes;
}

class RouteCatalogue : public ::testing::Test {
protected:
    RouteCatalogue()
    {
        pt.openSession("Routed");
        setIO(plainIO);
        pt.observeKeys([this](const sk::PostedEvent& event) {
            if (event.type == sk::EventType::keyDown) {
                const std::lock_guard lock(keysMutex);
                keys.push_back(event.keyCode);
            }
        });
    }

    void setIO(const ptsim::IOSetup& io)
    {
        pt.proTools.editSession([&io](ptsim::Session& session) { session.io = io; });
    }

    // Runs one discovery through the gate on virtual time, to its end.
    // `eachTurn` runs before each move of virtual time, with the milliseconds passed.
    DiscoveredRoutes discover(std::stop_token stop = {}, const std::function<void(long long)>& eachTurn = {})
    {
        startedAtMs = millisecondsAt(pt.world.time.monotonicNow());
        const auto run = start(gatedDiscovery(discovery, stop), pt.world.time);
        while (!run->done) {
            EXPECT_TRUE(Gate::shared().isHeld());
            if (eachTurn) {
                eachTurn(millisecondsAt(pt.world.time.monotonicNow()) - startedAtMs);
            }
            if (!pt.world.time.advanceToNextDeadline()) {
                break;
            }
        }
        EXPECT_TRUE(run->done);
        EXPECT_FALSE(Gate::shared().isHeld());
        tookMs = millisecondsAt(run->finishedAt) - startedAtMs;
        return run->result.value_or(DiscoveredRoutes{});
    }

    bool ioSetupIsOpen() const { return AX::axWindowTitled(pt.application(), "I/O Setup").has_value(); }
    bool thisProgramIsInFront() const
    {
        const auto front = pt.world.workspace.frontmostApplication();
        return front && front->pid == pt.world.self;
    }
    std::vector<sk::KeyCode> keysSent()
    {
        const std::lock_guard lock(keysMutex);
        return keys;
    }

    ProToolsWorld pt;
    ProToolsWindowOps ops{pt.world.time, pt.world.workspace};
    ProToolsRouteDiscovery discovery{ops, pt.world.time, pt.world.time, pt.world.workspace, sk::BundleInfo{}};
    long long startedAtMs = 0;
    long long tookMs = 0;
    std::mutex keysMutex;
    std::vector<sk::KeyCode> keys;
};

TEST_F(RouteCatalogue, ACompletePassReadsBothTabsOffTheMainThreadClosesTheWindowAndComesBack)
{
    // GIVEN a session with outputs and buses, one bus mapped, and I/O Setup closed
    ptsim::setIOSetupMenu(*pt.ui);
    sk::log::ScopedCapture capture;
    // WHEN the catalogue is discovered
    const DiscoveredRoutes found = discover();
    // THEN outputs come first, then buses, each with its type and the bus its mapping
    EXPECT_EQ(fields(found.routes), plainRoutes);
    EXPECT_TRUE(found.missing.empty());
    EXPECT_TRUE(found.reservations.empty());
    // AND the log tells the pass, the reading having run off the main thread
    EXPECT_EQ(
        discoveryLines(capture),
        (std::vector<std::string>{
            "discoverAllRoutes: I/O Setup open pressed=true (Pro Tools was frontmost at the start, frontmost "
            "after the press)",
            "discoverAllRoutes: reading the catalogue off the main thread=true",
            "discoverAllRoutes: 'Output' tab \u2192 reading table 'Output Setup'",
            "discoverAllRoutes: 'Output' tab \u2192 2 row(s) in 100ms",
            "discoverAllRoutes: 'Bus' tab \u2192 reading table 'Bus Setup'",
            "discoverAllRoutes: 'Bus' tab \u2192 2 row(s) in 100ms", "discoverAllRoutes: mapped buses [Verb\u2192Main]",
            "discoverAllRoutes: catalogue outputs(2)=[Main Active. | Cue Inactive.] buses(2)=[Verb Active. | Dry "
            "Active.]"}));
    // AND the window it opened is closed by its default button, without a key, and this program is in front
    EXPECT_FALSE(ioSetupIsOpen());
    EXPECT_TRUE(keysSent().empty());
    EXPECT_TRUE(thisProgramIsInFront());
}

TEST_F(RouteCatalogue, AWindowOpenBeforeIsReadAsItStandsAndLeftOpen)
{
    // GIVEN I/O Setup already open, and a menu item that would not open it anyway
    ASSERT_TRUE(ptsim::openIOSetupWindow(*pt.ui));
    ptsim::setIOSetupMenu(*pt.ui, {}, with<B>([](B& b) { b.opening = B::Opening::never; }));
    sk::log::ScopedCapture capture;
    // WHEN the catalogue is discovered
    const DiscoveredRoutes found = discover();
    // THEN it is read, nothing pressed the menu, nothing closed the window
    EXPECT_EQ(fields(found.routes), plainRoutes);
    EXPECT_TRUE(ioSetupIsOpen());
    const std::vector<std::string> lines = discoveryLines(capture);
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("discoverAllRoutes: I/O Setup open pressed") || line.starts_with("closeIOSetup");
    }));
    EXPECT_TRUE(keysSent().empty());
}

TEST_F(RouteCatalogue, TheMenuItemSpeltWithThreeFullStopsOpensTheWindow)
{
    // GIVEN a Setup menu spelling "I/O..."
    ptsim::setIOSetupMenu(*pt.ui, {}, {}, ptsim::IOSetupMenuSpelling::threeDots);
    // WHEN the catalogue is discovered THEN it was opened, read and closed
    EXPECT_EQ(fields(discover().routes), plainRoutes);
    EXPECT_FALSE(ioSetupIsOpen());
}

TEST_F(RouteCatalogue, AWindowThatComesOnlyAtTheSecondPressIsReadNormally)
{
    // GIVEN a window that opens only when the menu item is pressed a second time
    ptsim::setIOSetupMenu(*pt.ui, {}, with<B>([](B& b) { b.opening = B::Opening::secondPress; }));
    sk::log::ScopedCapture capture;
    // WHEN the catalogue is discovered
    const DiscoveredRoutes found = discover();
    // THEN after 5 s of looking the menu is pressed again and the window read as usual
    EXPECT_EQ(fields(found.routes), plainRoutes);
    EXPECT_TRUE(found.missing.empty());
    EXPECT_TRUE(
        hasLine(discoveryLines(capture), "discoverAllRoutes: I/O Setup window late \u2014 re-clicking the menu"));
    EXPECT_FALSE(ioSetupIsOpen());
    // 25 looks 200 ms apart, two tabs settling for 100 ms each, 150 ms to see it closed, 600 ms to come back
    EXPECT_EQ(tookMs, 5000 + 200 + 150 + 600);
}

TEST_F(RouteCatalogue, AWindowThatNeverComesGivesItsNoteAfterTenSecondsOfLooking)
{
    // GIVEN a menu item that never opens the window
    ptsim::setIOSetupMenu(*pt.ui, {}, with<B>([](B& b) { b.opening = B::Opening::never; }));
    sk::log::ScopedCapture capture;
    // WHEN the catalogue is discovered
    const DiscoveredRoutes found = discover();
    // THEN it gives only the note, after pressing twice and looking for 10 s
    EXPECT_EQ(found, (DiscoveredRoutes{{}, {neverAppeared}, {}}));
    const std::vector<std::string> lines = discoveryLines(capture);
    EXPECT_TRUE(hasLine(lines, "discoverAllRoutes: I/O Setup window late \u2014 re-clicking the menu"));
    EXPECT_TRUE(hasLine(lines, "discoverAllRoutes: I/O Setup window not found"));
    // 50 looks 200 ms apart, then 10 looks for a late window to close (1.8 s), then 600 ms to come back
    EXPECT_EQ(tookMs, 10000 + 1800 + 600);
    EXPECT_TRUE(thisProgramIsInFront());
}

TEST_F(RouteCatalogue, ACancelledCallerGetsItsNoteAndNothingIsTouched)
{
    // GIVEN a caller cancelled before the discovery starts
    ptsim::setIOSetupMenu(*pt.ui);
    std::stop_source cancelled;
    cancelled.request_stop();
    sk::log::ScopedCapture capture;
    // WHEN it discovers
    const DiscoveredRoutes found = discover(cancelled.get_token());
    // THEN only the note comes back at once: no window opened, no key, no line, Pro Tools left in front
    EXPECT_EQ(found, (DiscoveredRoutes{{}, {"the route catalogue (the read was cancelled)"}, {}}));
    EXPECT_EQ(tookMs, 0);
    EXPECT_FALSE(ioSetupIsOpen());
    EXPECT_TRUE(keysSent().empty());
    EXPECT_TRUE(discoveryLines(capture).empty());
    EXPECT_FALSE(thisProgramIsInFront());
}

TEST_F(RouteCatalogue, NoMenuBarWithinFifteenSecondsIsNotResponding)
{
    // GIVEN Pro Tools whose menu bar cannot be read
    ptsim::setIOSetupMenu(*pt.ui);
    pt.ui->setMenuBarUnreadable(true);
    // WHEN the catalogue is discovered THEN it gives the note after the menu bar's wait
    EXPECT_EQ(discover(), (DiscoveredRoutes{{}, {"the route catalogue (Pro Tools wasn\u2019t responding)"}, {}}));
    EXPECT_EQ(tookMs, 15500);
    EXPECT_FALSE(ioSetupIsOpen());
}

TEST_F(RouteCatalogue, AMenuWithoutTheItemCannotOpenTheWindow)
{
    // GIVEN a Setup menu with neither spelling of the item
    ptsim::setIOSetupMenu(*pt.ui);
    for (const char* spelling : {"I/O\u2026", "I/O..."}) {
        if (const auto item = AX::axMenuItemAtPath({"Setup", spelling}, pt.application())) {
            ASSERT_TRUE(pt.ui->removeElement(item->id()));
        }
    }
    sk::log::ScopedCapture capture;
    // WHEN the catalogue is discovered THEN it gives the note and logs the failed press
    EXPECT_EQ(discover(), (DiscoveredRoutes{{}, {"the route catalogue (I/O Setup couldn\u2019t be opened)"}, {}}));
    EXPECT_EQ(discoveryLines(capture),
              (std::vector<std::string>{"discoverAllRoutes: I/O Setup open pressed=false (Pro Tools was frontmost at "
                                        "the start, frontmost after the press)",
                                        "discoverAllRoutes: could not open I/O Setup"}));
    EXPECT_TRUE(thisProgramIsInFront());
}

// --- Tabs that cannot be read, and what the catalogue makes of them ---

struct TabCase {
    const char* name;
    L layout;
    B behaviour;
    ptsim::IOSetup io;
    std::vector<Route> routes;
    std::vector<std::string> missing;
    std::vector<std::string> reservations;
    std::string line; // one line the reading logs
};

void PrintTo(const TabCase& c, std::ostream* out)
{
    *out << c.name;
}

class RouteCatalogueTabs : public RouteCatalogue, public ::testing::WithParamInterface<TabCase> {};

TEST_P(RouteCatalogueTabs, EachTabsOutcomeBecomesRoutesAndNotes)
{
    const TabCase& c = GetParam();
    // GIVEN a session's I/O and a window that behaves this way
    setIO(c.io);
    ptsim::setIOSetupMenu(*pt.ui, c.layout, c.behaviour);
    sk::log::ScopedCapture capture;
    // WHEN the catalogue is discovered
    const DiscoveredRoutes found = discover();
    // THEN the routes and notes are these, the window closed, and the reading logged why
    EXPECT_EQ(fields(found.routes), c.routes);
    EXPECT_EQ(found.missing, c.missing);
    EXPECT_EQ(found.reservations, c.reservations);
    EXPECT_FALSE(ioSetupIsOpen());
    if (!c.line.empty()) {
        EXPECT_TRUE(hasLine(discoveryLines(capture), c.line)) << testing::PrintToString(discoveryLines(capture));
    }
}

const ptsim::IOSetup busesOnly{{}, plainIO.buses};
const ptsim::IOSetup nothing{{}, {}};

INSTANTIATE_TEST_SUITE_P(
    Cases, RouteCatalogueTabs,
    ::testing::Values(
        // The Bus tab slides into the missing Output tab's place: the cross-check of the two tabs catches it.
        TabCase{"outputTabMissingItsPlaceTakenByTheBusTab",
                {},
                with<B>([](B& b) { b.missingTabs = {"Output"}; }),
                plainIO,
                {},
                {"the route catalogue (both I/O Setup tabs returned the same 2 row(s) \u2014 the tab switch never "
                 "happened)"},
                {},
                "discoverAllRoutes: 'Output' tab \u2192 reading table 'Bus Setup'"},
        // In a tab group, nothing stands in for a missing tab: it is not found, and the window listed.
        TabCase{"outputTabMissingFromItsGroup",
                with<L>([](L& l) { l.tabsInTabGroup = true; }),
                with<B>([](B& b) { b.missingTabs = {"Output"}; }),
                plainIO,
                plainBusesUntyped,
                {outputsUnreadable},
                {},
                "discoverAllRoutes: I/O Setup tab 'Output' not found"},
        TabCase{"busTabRefusesThePress",
                {},
                with<B>([](B& b) { b.refusingTabs = {"Bus"}; }),
                plainIO,
                {{"Main Active.", output, {}}, {"Cue Inactive.", output, {}}},
                {busesUnreadable},
                {},
                "discoverAllRoutes: I/O Setup tab 'Bus' refused the press"},
        TabCase{"outputTabNeverSelected",
                {},
                with<B>([](B& b) { b.neverSelected = {"Output"}; }),
                plainIO,
                plainBusesUntyped,
                {outputsUnreadable},
                {},
                "discoverAllRoutes: I/O Setup tab 'Output' accepted the press but never became selected \u2014 not "
                "reading another tab\u2019s table"},
        TabCase{"outputTabWithoutTable",
                {},
                with<B>([](B& b) { b.withoutTable = {"Output"}; }),
                plainIO,
                plainBusesUntyped,
                {outputsUnreadable},
                {},
                "discoverAllRoutes: I/O Setup grid not found for 'Output' \u2014 no AXTable/AXOutline/AXList within 20 "
                "levels"},
        TabCase{"tabSwitchIgnored",
                {},
                with<B>([](B& b) { b.tabSwitchIgnored = true; }),
                plainIO,
                {},
                {"the route catalogue (both I/O Setup tabs returned the same 2 row(s) \u2014 the tab switch never "
                 "happened)"},
                {},
                ""},
        TabCase{"outputsEmpty",
                {},
                {},
                busesOnly,
                plainBusesUntyped,
                {},
                {"the session\u2019s outputs (the Output tab read empty while the Bus tab holds 2 path(s))"},
                "discoverAllRoutes: 'Output' tab \u2192 0 row(s) in 100ms"},
        TabCase{"bothEmpty", {}, {}, nothing, {}, {}, {}, "discoverAllRoutes: catalogue outputs(0)=[] buses(0)=[]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RouteCatalogue, ATabWithoutSelectedStateIsReadOnTrust)
{
    // GIVEN tabs that never say whether they are selected
    ptsim::setIOSetupMenu(*pt.ui, with<L>([](L& l) { l.selectedState = L::SelectedState::none; }));
    sk::log::ScopedCapture capture;
    // WHEN the catalogue is discovered THEN both tabs are read, each with its line
    EXPECT_EQ(fields(discover().routes), plainRoutes);
    const std::vector<std::string> lines = discoveryLines(capture);
    EXPECT_TRUE(hasLine(lines, "discoverAllRoutes: tab 'Output' exposes no selected state on this build \u2014 reading "
                               "on trust"));
    EXPECT_TRUE(hasLine(lines, "discoverAllRoutes: tab 'Bus' exposes no selected state on this build \u2014 reading "
                               "on trust"));
}

TEST_F(RouteCatalogue, DuplicateAndStateMarkedNamesAreKeptOnceAndTheFirstBusRowsMappingWins)
{
    // GIVEN outputs and buses whose names repeat in another case or state, and a bus twice with two mappings
    setIO({{{"Main", true, "Stereo", "A 1-2"}, {"Cue", false, "Mono", "A 3"}, {"MAIN", true, "Stereo", "A 5-6"}},
           {{"Verb", true, "Stereo", "Main"},
            {"Cue", true, "Mono", "Cue"},
            {"Verb", true, "Stereo", "Cue"},
            {"Dry", false, "Stereo", ""}}});
    ptsim::setIOSetupMenu(*pt.ui);
    sk::log::ScopedCapture capture;
    // WHEN the catalogue is discovered
    const DiscoveredRoutes found = discover();
    // THEN each name is there once, as first read (outputs before buses), the first Verb row's mapping kept
    EXPECT_EQ(fields(found.routes), (std::vector<Route>{{"Main Active.", output, {}},
                                                        {"Cue Inactive.", output, {}},
                                                        {"Verb Active.", bus, "Main"},
                                                        {"Dry Inactive.", bus, {}}}));
    EXPECT_TRUE(hasLine(discoveryLines(capture), "discoverAllRoutes: mapped buses [Cue\u2192Cue | Verb\u2192Main]"));
}

// --- Budgets on virtual time ---

// `count` outputs named "Out 1", "Out 2", ...
std::vector<ptsim::IOPath> manyOutputs(int count)
{
    std::vector<ptsim::IOPath> paths;
    for (int i = 1; i <= count; ++i) {
        paths.push_back({"Out " + std::to_string(i), true, "Mono", "A " + std::to_string(i)});
    }
    return paths;
}

TEST_F(RouteCatalogue, AnOutputTabSlowerThanItsBudgetIsStoppedAtFifteenSecondsAndTheBusesStayUntyped)
{
    // GIVEN 60 outputs whose rows take 400 ms each to answer (200 ms a message), and two buses
    setIO({manyOutputs(60), plainIO.buses});
    ptsim::setIOSetupMenu(*pt.ui, {}, with<B>([](B& b) { b.rowLatency = 200ms; }));
    sk::log::ScopedCapture capture;
    // WHEN the catalogue is discovered
    const DiscoveredRoutes found = discover();
    // THEN the Output tab gave up at its budget, the row being read when it ran out being the last
    const long long outputMs = millisecondsIn(
        discoveryLines(capture), "discoverAllRoutes: 'Output' tab \u2192 timed out at its 15000ms budget in ");
    EXPECT_GE(outputMs, 15000);
    // (a row or two already on their way when it ran out are finished first: 400 ms each)
    EXPECT_LE(outputMs, 17000);
    // AND the buses were read, untyped, with the reservation, and the window closed
    EXPECT_EQ(fields(found.routes),
              (std::vector<Route>{{"Verb Active.", std::nullopt, "Main"}, {"Dry Active.", std::nullopt, {}}}));
    EXPECT_TRUE(found.missing.empty());
    EXPECT_EQ(found.reservations, std::vector<std::string>{outputsTimedOut});
    EXPECT_FALSE(ioSetupIsOpen());
    EXPECT_LT(tookMs, 24000);
}

TEST_F(RouteCatalogue, AReadingOverNinetySecondsIsAbandonedAndTheWindowClosed)
{
    // GIVEN rows that take 40 s each to answer (the messaging time-out allowing it)
    ASSERT_TRUE(sk::ax::setSystemWideMessagingTimeout(60s));
    ptsim::setIOSetupMenu(*pt.ui, {}, with<B>([](B& b) { b.rowLatency = 40s; }));
    sk::log::ScopedCapture capture;
    // WHEN the catalogue is discovered
    const DiscoveredRoutes found = discover();
    // THEN the whole reading ran out of its budget: no routes, only the reservation, the window closed
    EXPECT_EQ(found, (DiscoveredRoutes{{}, {}, {readTimedOut}}));
    EXPECT_TRUE(hasLine(discoveryLines(capture),
                        "discoverAllRoutes: I/O Setup read exceeded its 90000ms budget \u2014 abandoning and closing"));
    EXPECT_FALSE(ioSetupIsOpen());
    EXPECT_GE(tookMs, 90000);
}

TEST_F(RouteCatalogue, AWindowOpenBeforeIsLeftOpenWhenTheReadingRunsOut)
{
    // GIVEN I/O Setup open before, its rows taking 40 s each to answer
    ASSERT_TRUE(sk::ax::setSystemWideMessagingTimeout(60s));
    ASSERT_TRUE(ptsim::openIOSetupWindow(*pt.ui, {}, with<B>([](B& b) { b.rowLatency = 40s; })));
    // WHEN the catalogue is discovered THEN the reading ran out and the window is still open
    EXPECT_EQ(discover(), (DiscoveredRoutes{{}, {}, {readTimedOut}}));
    EXPECT_TRUE(ioSetupIsOpen());
}

TEST_F(RouteCatalogue, ACallerCancelledWhileWaitingForTheWindowStillHasItClosed)
{
    // GIVEN a window that comes only at the second press, and a caller that gives up after a second of waiting
    ptsim::setIOSetupMenu(*pt.ui, {}, with<B>([](B& b) { b.opening = B::Opening::secondPress; }));
    std::stop_source caller;
    sk::log::ScopedCapture capture;
    // WHEN the catalogue is discovered
    int turnsAfterTheStop = 0;
    int turnsCountedAfterTheStop = 0;
    const DiscoveredRoutes found = discover(caller.get_token(), [&](long long elapsedMs) {
        if (caller.stop_requested()) {
            ++turnsAfterTheStop;
            turnsCountedAfterTheStop += discovery.passesUnderWay() == 1 ? 1 : 0;
        }
        if (elapsedMs >= 1000) {
            caller.request_stop();
        }
    });
    // THEN the reading is abandoned at once, its window waits running out without pausing, and
    // the window the second press opened is closed all the same; the pass is under way (what the
    // quit waits for) to its end, and the log says it was stopped rather than out of time
    EXPECT_EQ(found, (DiscoveredRoutes{{}, {}, {readTimedOut}}));
    const std::vector<std::string> lines = discoveryLines(capture);
    EXPECT_TRUE(hasLine(lines, "discoverAllRoutes: I/O Setup window late \u2014 re-clicking the menu"));
    EXPECT_TRUE(hasLine(lines, "discoverAllRoutes: I/O Setup read stopped by its caller \u2014 abandoning and closing"));
    EXPECT_FALSE(ioSetupIsOpen());
    EXPECT_GT(turnsAfterTheStop, 0);
    EXPECT_EQ(turnsCountedAfterTheStop, turnsAfterTheStop);
    EXPECT_EQ(discovery.passesUnderWay(), 0);
    // a second of waiting, 150 ms to see the window closed, 600 ms to come back
    EXPECT_EQ(tookMs, 1000 + 150 + 600);
}

TEST_F(RouteCatalogue, TheQuitWaitsOnlyForAPassStillUnderWayAndSaysWhenItCouldNotEnd)
{
    // GIVEN a pass started and stopped, its window still to close
    std::stop_source caller;
    sk::log::ScopedCapture capture;
    const auto run = start(discovery.discoverAllRoutes(caller.get_token()), pt.world.time);
    while (!ioSetupIsOpen() && pt.world.time.advanceToNextDeadline()) {
    }
    ASSERT_TRUE(ioSetupIsOpen());
    caller.request_stop();
    // WHEN the quit finds no time left THEN it says the window may stay open
    EXPECT_EQ(discovery.passesUnderWay(), 1);
    EXPECT_FALSE(discovery.settlePasses(0ms));
    EXPECT_TRUE(hasLine(automationLines(capture), "discoverAllRoutes: quit before the I/O Setup window this pass "
                                                  "opened was closed \u2014 Pro Tools could not be reached in time"));
    // and once the pass has closed its window, nothing is left to wait for
    while (!run->done && pt.world.time.advanceToNextDeadline()) {
    }
    ASSERT_TRUE(run->done);
    EXPECT_FALSE(ioSetupIsOpen());
    EXPECT_EQ(discovery.passesUnderWay(), 0);
    EXPECT_TRUE(discovery.settlePasses(0ms));
}

// --- Closing ---

struct ClosingCase {
    const char* name;
    std::set<B::Closing> closings;
    std::vector<sk::KeyCode> keys; // what reached Pro Tools
    std::string line;
};

void PrintTo(const ClosingCase& c, std::ostream* out)
{
    *out << c.name;
}

class RouteCatalogueClosing : public RouteCatalogue, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(RouteCatalogueClosing, AWindowIgnoringItsButtonsClosesOnAKeySentToProTools)
{
    const ClosingCase& c = GetParam();
    // GIVEN a window that closes only this way
    ptsim::setIOSetupMenu(*pt.ui, {}, with<B>([&c](B& b) { b.closings = c.closings; }));
    sk::log::ScopedCapture capture;
    // WHEN the catalogue is discovered
    const DiscoveredRoutes found = discover();
    // THEN it is read and closed by the keys tried in turn, the log naming the one that worked
    EXPECT_EQ(fields(found.routes), plainRoutes);
    EXPECT_FALSE(ioSetupIsOpen());
    EXPECT_EQ(keysSent(), c.keys);
    EXPECT_TRUE(hasLine(discoveryLines(capture), c.line));
}

INSTANTIATE_TEST_SUITE_P(Keys, RouteCatalogueClosing,
                         ::testing::Values(ClosingCase{"escape",
                                                       {B::Closing::escape},
                                                       {sk::keyCode::escape},
                                                       "closeIOSetup: closed via Escape"},
                                           ClosingCase{"commandPeriod",
                                                       {B::Closing::commandPeriod},
                                                       {sk::keyCode::escape, sk::keyCode::period},
                                                       "closeIOSetup: closed via Cmd+."},
                                           ClosingCase{"commandW",
                                                       {B::Closing::commandW},
                                                       {sk::keyCode::escape, sk::keyCode::period, sk::keyCode::w},
                                                       "closeIOSetup: closed via Cmd+W"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RouteCatalogue, AWindowThatWillNotCloseDropsTheCatalogueForItsNote)
{
    // GIVEN a window that no button or key closes
    ptsim::setIOSetupMenu(*pt.ui, {}, with<B>([](B& b) { b.closings = {}; }));
    sk::log::ScopedCapture capture;
    // WHEN the catalogue is discovered
    const DiscoveredRoutes found = discover();
    // THEN only the note comes back, the window is still open and every key was tried
    EXPECT_EQ(found, (DiscoveredRoutes{{}, {notClosed}, {}}));
    EXPECT_TRUE(ioSetupIsOpen());
    EXPECT_EQ(keysSent(), (std::vector<sk::KeyCode>{sk::keyCode::escape, sk::keyCode::period, sk::keyCode::w}));
    EXPECT_TRUE(hasLine(discoveryLines(capture), "closeIOSetup: I/O Setup window did not close"));
    EXPECT_TRUE(thisProgramIsInFront());
}

} // namespace
} // namespace quenda::test
