// Which Pro Tools is meant: the identifier to drive and its cache, where Pro Tools is installed,
// waiting for it to quit, and the program bringing itself back to the front.

#include "tests/sim/AutomationTestSupport.h"

#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>

#include <SystemKit/workspace/ApplicationCatalogue.h>
#include <SystemKit/workspace/BundleInfo.h>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace std::chrono_literals;
using quenda::test::AutomationWorld;
namespace Identity = quenda::ProToolsAppIdentity;
namespace AX = quenda::ProToolsAX;

constexpr const char* release = "com.avid.ProTools";
constexpr const char* developer = "com.avid.ProToolsDeveloper";

// The order matters beyond this test: the cases below expect the release whenever neither the
// front application nor a single running edition settles the choice.
TEST(ProToolsAppIdentity, TheKnownIdentifiersAreTheReleaseThenTheDeveloperBuild)
{
    EXPECT_EQ(Identity::knownBundleIdentifiers[0], release);
    EXPECT_EQ(Identity::knownBundleIdentifiers[1], developer);
}

TEST(ProToolsAppIdentity, TheIdentifierToDrivePrefersTheFrontThenTheReleaseThenAssumesTheRelease)
{
    struct Row {
        const char* name;
        std::vector<std::string> running; // launch order
        std::string front;                // empty: this program stays in front
        // Expected in the known order, not in launch order: "both behind" launches the developer
        // build first and still expects the release first. Other applications are left out, so
        // "com.example.Other" gives an empty list.
        std::vector<std::string> runningIdentifiers;
        // Never empty, even with no edition running: the last two rows expect the release as the
        // assumed answer.
        std::string driven;
    };
    const Row rows[] = {
        {"developer in front, release behind", {release, developer}, developer, {release, developer}, developer},
        {"both behind", {developer, release}, "", {release, developer}, release},
        {"release in front", {release, developer}, release, {release, developer}, release},
        {"only the developer build", {developer}, "", {developer}, developer},
        {"none running", {}, "", {}, release},
        {"another application in front", {"com.example.Other"}, "com.example.Other", {}, release},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN the applications running
        AutomationWorld world;
        // Process ids by identifier, so that a row can name its front application as text. A row's
        // front must also be in its running list, or the at() below throws.
        std::map<std::string, sk::ProcessId> pids;
        for (const std::string& id : row.running) {
            pids[id] = world.launch(id);
        }
        if (!row.front.empty()) {
            world.desktop->bringToFront(pids.at(row.front));
        }
        // THEN
        EXPECT_EQ(Identity::runningBundleIdentifiers(world.workspace), row.runningIdentifiers);
        EXPECT_EQ(Identity::bundleIdentifierToDrive(world.workspace), row.driven);
        // This lookup caches its choice, so it is asked only once the front is settled; here it
        // has to agree with the uncached choice above.
        EXPECT_EQ(AX::proToolsBundleIdentifier(world.workspace), row.driven);
    }
}

TEST(ProToolsAppIdentity, TheCacheKeepsTheChosenProToolsWhileItRuns)
{
    // GIVEN both editions running behind the program: the release is chosen
    AutomationWorld world;
    const auto releasePid = world.launch(release);
    const auto developerPid = world.launch(developer);
    // This first call fills the cache, so it has to come before the developer build is brought
    // forward; asked later, it would pick the front application.
    EXPECT_EQ(AX::proToolsBundleIdentifier(world.workspace), release);

    // WHEN the user brings the developer build forward THEN the release is still the one driven
    world.desktop->bringToFront(developerPid);
    // The uncached choice proves that the change of front has taken effect. Without this check the
    // next line would also pass if nothing had changed, and would say nothing about the cache.
    EXPECT_EQ(Identity::bundleIdentifierToDrive(world.workspace), developer);
    EXPECT_EQ(AX::proToolsBundleIdentifier(world.workspace), release);

    // WHEN the release quits THEN the choice is made again
    world.quit(releasePid);
    // The cached identifier holds only while its application runs. With the release gone, the
    // developer build is the one edition left.
    EXPECT_EQ(AX::proToolsBundleIdentifier(world.workspace), developer);
}

TEST(ProToolsAppIdentity, TheApplicationLocationPrefersARunningEditionThenTheKnownOrder)
{
    struct Row {
        const char* name;
        std::vector<std::string> installed;
        std::vector<std::string> running;
        std::optional<std::filesystem::path> location;
    };
    const std::filesystem::path releaseAt = "/opt/avid/Pro Tools.app";
    const std::filesystem::path developerAt = "/opt/avid/Pro Tools Developer.app";
    // Installation and launch orders are deliberately reversed in some rows: the third installs
    // the developer build first and the fourth launches it first, yet both expect the release, so
    // neither order may decide.
    const Row rows[] = {
        {"only the developer build installed, nothing running", {developer}, {}, developerAt},
        {"both installed, the developer build running", {release, developer}, {developer}, developerAt},
        {"both installed, nothing running", {developer, release}, {}, releaseAt},
        {"both installed, both running", {release, developer}, {developer, release}, releaseAt},
        {"nothing installed", {}, {}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AutomationWorld world;
        auto catalogue = std::make_shared<sk::ApplicationCatalogue>();
        for (const std::string& id : row.installed) {
            catalogue->add({id, id == release ? releaseAt : developerAt, {}});
        }
        world.workspace.setCatalogue(catalogue);
        for (const std::string& id : row.running) {
            world.launch(id);
        }
        EXPECT_EQ(Identity::applicationURL(world.workspace), row.location);
        // Being installed has to agree with having a location: true for the four rows with a path,
        // false for the last.
        EXPECT_EQ(Identity::isInstalled(world.workspace), row.location.has_value());
    }
}

TEST(ProToolsAppIdentity, InstalledFallsBackToTheApplicationsFolder)
{
    struct Row {
        std::set<std::string> files;
        bool installed;
    };
    // The names must match exactly: "Pro Tools First.app" and "ProTools.app" are near misses that
    // must not count as an installed edition.
    const Row rows[] = {
        {{"/Applications/Pro Tools Developer.app"}, true},
        {{"/Applications/Pro Tools.app"}, true},
        {{"/Applications/Pro Tools First.app", "/Applications/ProTools.app"}, false},
        {{}, false},
    };
    for (const Row& row : rows) {
        // GIVEN a workspace that resolves no edition, and these files
        AutomationWorld world;
        std::vector<std::filesystem::path> probed;
        // The probe answers from the row's set instead of the disk and records each path it is
        // asked about. It captures by reference, so row and probed must live as long as the calls
        // below.
        world.workspace.setFileProbe([&](const std::filesystem::path& path) {
            probed.push_back(path);
            return row.files.contains(path.string());
        });
        EXPECT_EQ(Identity::isInstalled(world.workspace), row.installed);
        // The fallback says only that an edition is there, not where: the location stays empty
        // even in the rows whose file exists.
        EXPECT_EQ(Identity::applicationURL(world.workspace), std::nullopt);
        // Shows that the probe was really asked. The rows expecting false would otherwise pass
        // even if no folder had been looked at.
        EXPECT_FALSE(probed.empty());
    }
}

TEST(ProToolsAppIdentity, WaitingForTheQuitReturnsAtTheFirstPollAfterIt)
{
    // GIVEN Pro Tools running and a 3 s wait for it to quit
    AutomationWorld world;
    const auto pid = world.launch(release);
    auto wait =
        quenda::test::start(Identity::waitUntilNotRunning(3s, world.workspace, world.time, world.time), world.time);

    // WHEN it quits 1 s into the wait (just after the poll at 1 s)
    world.time.advance(1s);
    EXPECT_FALSE(wait->done);
    world.quit(pid);

    // THEN the wait ends true at the next 250 ms poll, at 1.25 s
    world.time.advance(2s);
    // The clock now stands at 3 s, which is also the deadline. The result true and the finishing
    // time of 1250 ms tell an end by the quit from an end by timeout.
    ASSERT_TRUE(wait->done);
    EXPECT_EQ(wait->result, true);
    EXPECT_EQ(quenda::test::millisecondsAt(wait->finishedAt), 1250);
}

TEST(ProToolsAppIdentity, WaitingForTheQuitEndsAtOnceOrAtTheDeadline)
{
    {
        // GIVEN nothing running THEN true at once, without a sleep
        AutomationWorld world;
        auto wait =
            quenda::test::start(Identity::waitUntilNotRunning(3s, world.workspace, world.time, world.time), world.time);
        // Checked before the clock is advanced at all: the first look comes ahead of any sleep.
        ASSERT_TRUE(wait->done);
        EXPECT_EQ(wait->result, true);
        EXPECT_EQ(quenda::test::millisecondsAt(wait->finishedAt), 0);
    }
    {
        // GIVEN the developer build that never quits THEN false at the deadline
        AutomationWorld world;
        world.launch(developer);
        auto wait =
            quenda::test::start(Identity::waitUntilNotRunning(3s, world.workspace, world.time, world.time), world.time);
        // Stops 100 ms short of the deadline to show that the wait is still open, then runs on to
        // 3.9 s; the recorded 3000 ms shows that it ended at the deadline and not at the end of
        // the advance.
        world.time.advance(2900ms);
        EXPECT_FALSE(wait->done);
        world.time.advance(1s);
        ASSERT_TRUE(wait->done);
        EXPECT_EQ(wait->result, false);
        EXPECT_EQ(quenda::test::millisecondsAt(wait->finishedAt), 3000);
    }
}

// Covers the forms the entry can take: flag, text or number. Text "true" counts in either letter
// case and so does "1", but "yes" does not make the program an agent.
TEST(ProToolsAppIdentity, ABackgroundAgentDoesNotBringItselfForward)
{
    struct Row {
        const char* name;
        sk::InfoValue uiElement;
        bool canReactivate;
    };
    const Row rows[] = {
        {"absent", sk::InfoValue{}, true},
        {"true", sk::InfoValue{true}, false},
        {"false", sk::InfoValue{false}, true},
        {"text TRUE", sk::InfoValue{std::string("TRUE")}, false},
        {"text True", sk::InfoValue{std::string("True")}, false},
        {"text 1", sk::InfoValue{std::string("1")}, false},
        {"text 0", sk::InfoValue{std::string("0")}, true},
        {"text yes", sk::InfoValue{std::string("yes")}, true},
        {"number 1", sk::InfoValue{1.0}, false},
        {"number 0", sk::InfoValue{0.0}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sk::BundleInfo info;
        // The "absent" row stores an empty value under the key. The key missing altogether is the
        // case of the empty BundleInfo in the reactivation tests below.
        info.entries["LSUIElement"] = row.uiElement;
        EXPECT_EQ(Identity::canReactivateApp(info), row.canReactivate);
    }
}

TEST(ProToolsAppIdentity, ReactivatingTakesTheFrontBackOnceMoreWhenProToolsCameForwardLate)
{
    // GIVEN Pro Tools in front
    AutomationWorld world;
    const auto pid = world.launch(release);
    world.desktop->bringToFront(pid);

    // WHEN the program reactivates itself with a 0.6 s delay THEN it asks for the front at once
    auto reactivation = quenda::test::start(
        Identity::reactivateApp(600ms, {}, world.workspace, world.time, sk::BundleInfo{}), world.time);
    // Counted before the clock moves, so the first request cannot be waiting for the delay.
    EXPECT_EQ(world.activationRequests(world.self), 1u);
    EXPECT_EQ(world.desktop->frontmostApplication(), world.self);

    // WHEN Pro Tools takes the front during the delay THEN the program asks once more at its end
    world.time.advance(300ms);
    world.desktop->bringToFront(pid);
    // 300 ms and 300 ms make up the 600 ms delay exactly, so the second look happens now and finds
    // Pro Tools in front.
    world.time.advance(300ms);
    ASSERT_TRUE(reactivation->done);
    EXPECT_EQ(world.activationRequests(world.self), 2u);
    EXPECT_EQ(world.desktop->frontmostApplication(), world.self);
}

TEST(ProToolsAppIdentity, ReactivatingAsksOnceWhenTheProgramKeptTheFrontOrNeverWhenItIsAnAgent)
{
    {
        AutomationWorld world;
        world.desktop->bringToFront(world.launch(release));
        auto reactivation = quenda::test::start(
            Identity::reactivateApp(900ms, {}, world.workspace, world.time, sk::BundleInfo{}), world.time);
        world.time.advance(900ms);
        ASSERT_TRUE(reactivation->done);
        // The first request won the front and nothing took it back during the 900 ms, so the
        // second look has no reason to ask again.
        EXPECT_EQ(world.activationRequests(world.self), 1u);
    }
    {
        // GIVEN "LSUIElement" as the text "TRUE"
        AutomationWorld world;
        sk::BundleInfo agent;
        agent.entries["LSUIElement"] = std::string("TRUE");
        const auto pid = world.launch(release);
        world.desktop->bringToFront(pid);
        auto reactivation =
            quenda::test::start(Identity::reactivateApp(600ms, {}, world.workspace, world.time, agent), world.time);
        // The whole delay passes before the count is read, so a request at the second look would
        // show up as well as one at the start.
        world.time.advance(600ms);
        ASSERT_TRUE(reactivation->done);
        EXPECT_EQ(world.activationRequests(world.self), 0u);
        EXPECT_EQ(world.desktop->frontmostApplication(), pid);
    }
}

TEST(ProToolsAppIdentity, AStoppedReactivationDelayGoesOnToTheSecondLookAtOnce)
{
    AutomationWorld world;
    const auto pid = world.launch(release);
    // With activation refused, the first request leaves Pro Tools in front. That gives the second
    // look a reason to ask again although no time passes for the front to change.
    world.desktop->setActivation(world.self, ptsim::Activation::refused);
    world.desktop->bringToFront(pid);
    std::stop_source stop;
    auto reactivation = quenda::test::start(
        Identity::reactivateApp(900ms, stop.get_token(), world.workspace, world.time, sk::BundleInfo{}), world.time);
    // Requested after the start, while the delay is pending: the stop cuts the delay short but
    // does not cancel the second look.
    stop.request_stop();
    world.time.runUntilIdle();
    ASSERT_TRUE(reactivation->done);
    // Zero instead of 900 ms shows that the rest of the delay was skipped.
    EXPECT_EQ(quenda::test::millisecondsAt(reactivation->finishedAt), 0);
    // Refused requests count too: one at the start and one at the second look.
    EXPECT_EQ(world.activationRequests(world.self), 2u) << "Pro Tools was still in front";
}

} // namespace
