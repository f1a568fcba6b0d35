// The routing pass: one routing call per destination, folders routed through their input bus,
// refusals collected, a stop between destinations, and nothing touched while I/O Setup is open;
// the queue's retry runs the same pass.

#include "RoutesWorld.h"
#include "SyntheticElementTree.h"
#include <Quenda2/automation/routing/RoutingSteps.h>

#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using quenda::RouteAssignment;
using quenda::RoutingRetryResult;
using quenda::test::RoutesWorld;
using quenda::test::runToEnd;
using Names = std::vector<std::string>;
using Assignments = std::vector<RouteAssignment>;

struct PassCase {
    const char* label;
    Assignments assignments;
    std::map<std::string, std::string> folders; // routing folder -> input bus
    std::set<std::string> refused;
    Names applied;
    RoutingRetryResult result;
    Names lines;
};

TEST(RoutingPass, RoutesEachDestinationOnceAndCollectsWhatCouldNotBeRouted)
{
    // clang-format off
    const PassCase cases[] = {
        {"nothing to route", {}, {}, {}, {}, {}, {}},
        {"tracks of one destination go in one call, destinations in order of first appearance",
         {{"Kick", "Bus 1"}, {"Bass", "Bus 2"}, {"Snare", "Bus 1"}}, {}, {},
         {"Bus 1 <- Kick, Snare", "Bus 2 <- Bass"}, {}, {}},
        {"a route naming a routing folder goes to the folder's input bus",
         {{"Kick", "drums"}, {"Snare", "Bus 5"}}, {{"Drums ", " Bus 5 "}}, {},
         {"Bus 5 <- Kick, Snare"}, {}, {"routing: 'Kick' folder 'drums' \u2192 input bus 'Bus 5'"}},
        {"a folder without an input bus leaves its tracks' outputs alone",
         {{"Piano", "Keys"}, {"Kick", "Bus 1"}}, {{"Keys", " "}}, {},
         {"Bus 1 <- Kick"}, {},
         {"routing: folder 'Keys' exposes no input bus \u2014 leaving 'Piano' output untouched (it is still "
          "placed in the folder)"}},
        {"a refused destination is reported once with each of its tracks; the pass goes on",
         {{"Kick", "Bus 1"}, {"Snare", "Bus 2"}, {"Tom", "Bus 2"}, {"Bass", "Bus 3"}}, {}, {"Bus 2"},
         {"Bus 1 <- Kick", "Bus 2 <- Snare, Tom", "Bus 3 <- Bass"},
         {{"Bus 2"}, {{"Snare", "Bus 2"}, {"Tom", "Bus 2"}}},
         {"importAudio routing failed for 2 track(s) on 'Bus 2': No output named 'Bus 2'"}},
    };
    // clang-format on
    for (const PassCase& c : cases) {
        // GIVEN the session's routing folders and routing that refuses some destinations
        RoutesWorld world;
        world.discovery.inputs.inputs = c.folders;
        world.fakeRouting.refused = c.refused;
        std::vector<std::chrono::milliseconds> appliedAt;
        const auto started = world.time.monotonicNow();
        world.fakeRouting.onApply = [&](const std::string&) {
            appliedAt.push_back(
                std::chrono::duration_cast<std::chrono::milliseconds>(world.time.monotonicNow() - started));
        };

        // WHEN the pass routes the assignments
        auto ended = runToEnd(world, world.subject.routingSteps().routingPass(c.assignments));

        // THEN one call per destination, 600 ms apart, and what failed
        ASSERT_FALSE(ended.error) << c.label;
        EXPECT_EQ(world.fakeRouting.applied, c.applied) << c.label;
        EXPECT_EQ(ended.value, c.result) << c.label;
        EXPECT_EQ(world.automationLines(), c.lines) << c.label;
        for (std::size_t i = 1; i < appliedAt.size(); ++i) {
            EXPECT_EQ(appliedAt[i] - appliedAt[i - 1], 600ms) << c.label;
        }
    }
}

TEST(RoutingPass, AStopEndsThePassBeforeTheNextDestinationWithWhatWasCollected)
{
    // GIVEN four destinations, the first refused, and the job stopped while it is routed
    RoutesWorld world;
    std::stop_source stopping;
    world.fakeRouting.refused = {"Bus 1"};
    world.fakeRouting.onApply = [&](const std::string&) { stopping.request_stop(); };

    // WHEN the pass runs
    auto ended = runToEnd(
        world, world.subject.routingSteps().routingPass(
                   {{"Kick", "Bus 1"}, {"Snare", "Bus 2"}, {"Tom", "Bus 3"}, {"Bass", "Bus 4"}}, stopping.get_token()));

    // THEN only the first was tried; its failure is kept, the other three are not reported
    ASSERT_FALSE(ended.error);
    EXPECT_EQ(world.fakeRouting.applied, (Names{"Bus 1 <- Kick"}));
    EXPECT_EQ(ended.value, (RoutingRetryResult{{"Bus 1"}, {{"Kick", "Bus 1"}}}));
    EXPECT_EQ(world.automationLines(),
              (Names{"importAudio routing failed for 1 track(s) on 'Bus 1': No output named 'Bus 1'",
                     "routing: cancelled before 'Bus 2' \u2014 3 bus(es) left unrouted"}));
}

TEST(RoutingPass, AStopDuringThePauseStillRoutesTheNextDestination)
{
    // GIVEN three destinations and a stop that arrives 100 ms into the pause after the first
    RoutesWorld world;
    std::stop_source stopping;
    auto stopLater = [&]() -> QCoro::Task<void> {
        auto pausing = world.time.sleep(100ms);
        co_await std::move(pausing);
        stopping.request_stop();
    };
    std::optional<QCoro::Task<void>> pending;
    world.fakeRouting.onApply = [&](const std::string& route) {
        if (route == "Bus 1") {
            pending.emplace(stopLater());
        }
    };

    // WHEN the pass runs
    auto ended = runToEnd(world, world.subject.routingSteps().routingPass(
                                     {{"Kick", "Bus 1"}, {"Bass", "Bus 2"}, {"Tom", "Bus 3"}}, stopping.get_token()));

    // THEN the destination after the shortened pause is routed; the one after it is not
    ASSERT_FALSE(ended.error);
    EXPECT_EQ(world.fakeRouting.applied, (Names{"Bus 1 <- Kick", "Bus 2 <- Bass"}));
    EXPECT_EQ(ended.value, RoutingRetryResult{});
    EXPECT_EQ(world.automationLines(), (Names{"routing: cancelled before 'Bus 3' \u2014 1 bus(es) left unrouted"}));
}

// Pro Tools as an accessibility tree whose I/O Setup window stays open, found as the running Pro Tools.
class IOSetupLeftOpen : public testing::Test {
protected:
    IOSetupLeftOpen()
        : previous_(quenda::AXUIAutomator::setRunningApplicationsLookup([] {
            sk::RunningApplication proTools;
            proTools.bundleIdentifier = std::string(quenda::ProToolsAppIdentity::knownBundleIdentifiers.front());
            proTools.pid = quenda::test::SyntheticElementTree::pid;
            return std::vector<sk::RunningApplication>{proTools};
        }))
    {
        tree.add(sk::ax::Element::applicationId, {"AXWindow", "Edit: Song"});
        tree.add(sk::ax::Element::applicationId, {"AXWindow", "I/O Setup"});
    }
    ~IOSetupLeftOpen() override { quenda::AXUIAutomator::setRunningApplicationsLookup(std::move(previous_)); }

    quenda::test::SyntheticElementTree tree;
    quenda::AXUIAutomator::RunningApplicationsLookup previous_;
};

TEST_F(IOSetupLeftOpen, NothingIsRoutedAndEveryAssignmentFails)
{
    // GIVEN I/O Setup open in Pro Tools
    RoutesWorld world;
    world.discovery.inputs.inputs = {{"Drums", "Bus 5"}};

    // WHEN the pass is asked to route three tracks
    const Assignments assignments{{"Kick", "Bus 1"}, {"Snare", "Drums"}, {"Tom", "Bus 1"}};
    auto ended = runToEnd(world, world.subject.routingSteps().routingPass(assignments));

    // THEN no output is changed, nothing else is read, and every assignment comes back as given
    ASSERT_FALSE(ended.error);
    EXPECT_TRUE(world.fakeRouting.applied.empty());
    EXPECT_TRUE(world.discovery.calls.empty());
    EXPECT_EQ(ended.value, (RoutingRetryResult{{"Bus 1", "Drums"}, assignments}));
    EXPECT_EQ(world.automationLines(),
              (Names{"routing: I/O Setup is still open \u2014 skipping the routing pass (3 assignment(s)) rather "
                     "than clicking into a modal"}));
}

TEST(RoutingRetry, RerunWhenEveryDestinationNowExistsReturnsTwoEmptyLists)
{
    // GIVEN the failed assignments of an earlier run, and a session that now has their destinations
    RoutesWorld world;

    // WHEN the queue reruns the pass
    auto ended = runToEnd(world, world.subject.rerunRoutingPass({{"Kick", "Bus 1"}, {"Snare", "Bus 2"}}));

    // THEN they are routed, one call per destination, and nothing is left failed
    ASSERT_FALSE(ended.error);
    EXPECT_EQ(world.fakeRouting.applied, (Names{"Bus 1 <- Kick", "Bus 2 <- Snare"}));
    EXPECT_EQ(ended.value, RoutingRetryResult{});
}

} // namespace
