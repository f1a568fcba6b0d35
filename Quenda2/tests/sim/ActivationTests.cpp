// Bringing Pro Tools to the front before keys are sent: retries, waits on virtual time, the
// companion that steals the focus, and the exact lines logged.

#include "tests/sim/AutomationTestSupport.h"

#include <Quenda2/automation/accessibility/ProToolsAX.h>

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using ptsim::Activation;
using quenda::test::automationLines;
using quenda::test::AutomationWorld;
using quenda::test::millisecondsAt;
namespace AX = quenda::ProToolsAX;

constexpr const char* releaseBundle = "com.avid.ProTools";
constexpr const char* developerBundle = "com.avid.ProToolsDeveloper";
// The application whose presence in front makes the activation hide it first. The tests on giving
// up use another bundle in front, so that no hiding adds requests or lines.
constexpr const char* companion = "com.avid.link";

// The line expected after each attempt that failed. The figures are the arguments as passed, not
// measured ones: notInFront(1, 0, 666, front) reads "attempt 1/0" and "after 666ms". The text is
// compared whole, so a change of wording in the activation has to be made here too.
std::string notInFront(int attempt, int attempts, int waitMs, const std::string& front)
{
    return "activate: attempt " + std::to_string(attempt) + "/" + std::to_string(attempts)
           + " — Pro Tools not in front after " + std::to_string(waitMs) + "ms (frontmost=" + front + ")";
}

// The closing line expected once all attempts have failed. totalMs is the attempts times the wait
// asked for, not the time that went by: 3 attempts of 666 ms are logged as 1998ms though they end
// at 2100 ms.
std::string gaveUp(int attempts, int totalMs, const std::string& front)
{
    return "activate: Pro Tools did not come to the front after " + std::to_string(attempts) + " attempts ("
           + std::to_string(totalMs) + "ms) — frontmost=" + front + "; sending nothing";
}

// Runs the activation until it ends, on virtual time.
std::shared_ptr<quenda::test::Started<bool>> activate(AutomationWorld& world, int attempts, int waitMs, int pollMs,
                                                      std::stop_token stop = {})
{
    auto started =
        quenda::test::start(AX::activate(attempts, waitMs, pollMs, stop, world.workspace, world.time), world.time);
    // Each step moves the clock to the next sleep's deadline. The loop ends when the task is done,
    // when nothing sleeps any more or after 1000 steps, so a task that hangs fails the caller's
    // check of done instead of blocking the run.
    for (int i = 0; i < 1000 && !started->done && world.time.advanceToNextDeadline(); ++i) {
    }
    return started;
}

TEST(ProToolsActivation, ProToolsAlreadyInFrontIsTrueAtOnceWithoutSleepOrLog)
{
    sk::log::ScopedCapture capture;
    AutomationWorld world;
    world.desktop->bringToFront(world.launch(releaseBundle));

    // Started directly rather than through the helper, which would move the clock: the task has to
    // finish without any deadline being reached.
    auto result = quenda::test::start(AX::activate(3, 666, 100, {}, world.workspace, world.time), world.time);

    ASSERT_TRUE(result->done);
    EXPECT_EQ(result->result, true);
    EXPECT_EQ(world.time.pendingSleepCount(), 0u);
    EXPECT_EQ(millisecondsAt(world.time.monotonicNow()), 0);
    EXPECT_TRUE(automationLines(capture).empty());
}

// The requests are compared as one ordered list, so a hide sent after the activation would fail as
// well as a missing one. Bringing the companion to the front is the test's own set-up and does not
// appear in the list.
TEST(ProToolsActivation, TheCompanionInFrontIsHiddenAndProToolsAskedTwiceInARow)
{
    // GIVEN Avid Link in front of Pro Tools
    sk::log::ScopedCapture capture;
    AutomationWorld world;
    const auto proTools = world.launch(releaseBundle);
    const auto link = world.launch(companion);
    world.desktop->bringToFront(link);

    // WHEN Pro Tools is activated
    auto result = activate(world, 3, 666, 100);

    // THEN the companion is hidden, Pro Tools asked to activate by the hiding and by the activation
    ASSERT_TRUE(result->done);
    EXPECT_EQ(result->result, true);
    using Request = std::pair<sk::ProcessId, std::string>;
    EXPECT_EQ(world.desktop->requests(),
              (std::vector<Request>{{link, "hide"}, {proTools, "activate"}, {proTools, "activate"}}));
    EXPECT_TRUE(world.isHidden(link));
    EXPECT_EQ(automationLines(capture),
              std::vector<std::string>{
                  "activate: hid Avid Link after it stole focus during Pro Tools automation (hidden=true)"});
}

TEST(ProToolsActivation, HidingTheCompanionActsOnlyWhenItIsInFront)
{
    sk::log::ScopedCapture capture;
    AutomationWorld world;
    const auto proTools = world.launch(releaseBundle);
    const auto link = world.launch(companion);

    // Another application in front: nothing
    EXPECT_FALSE(AX::hideFocusStealingCompanion(world.workspace));
    // Neither a hide nor an activation was sent, although the companion is running.
    EXPECT_TRUE(world.desktop->requests().empty());

    // The companion in front, refusing to hide: still acted on, and Pro Tools asked forward
    world.desktop->bringToFront(link);
    world.desktop->refuseHiding(link);
    // True means that the companion was found in front, not that it went away. Whether it did is
    // told by hidden= in the logged line.
    EXPECT_TRUE(AX::hideFocusStealingCompanion(world.workspace));
    EXPECT_FALSE(world.isHidden(link));
    // This request comes from the hiding alone, as no activation runs here. It is the first of the
    // two that the full activation sends Pro Tools when it finds the companion in front.
    EXPECT_EQ(world.activationRequests(proTools), 1u);
    EXPECT_EQ(automationLines(capture),
              std::vector<std::string>{
                  "activate: hid Avid Link after it stole focus during Pro Tools automation (hidden=false)"});
}

TEST(ProToolsActivation, ProToolsComingForward250msInIsFoundAtTheThirdPoll)
{
    sk::log::ScopedCapture capture;
    AutomationWorld world;
    const auto proTools = world.launch(releaseBundle);
    // Pro Tools comes forward 250 ms after being asked, between the polls at 200 and 300 ms, so
    // the result comes at 300. That is within the first attempt's 666 ms, hence no line for a
    // failed attempt.
    world.desktop->setActivation(proTools, Activation::delayed, 250ms);

    auto result = activate(world, 3, 666, 100);

    ASSERT_TRUE(result->done);
    EXPECT_EQ(result->result, true);
    EXPECT_EQ(millisecondsAt(result->finishedAt), 300);
    EXPECT_TRUE(automationLines(capture).empty());
}

TEST(ProToolsActivation, GivesUpAfterTheAttemptsWithExactLines)
{
    struct Row {
        const char* name;
        int attempts, waitMs, pollMs;
        // Virtual time at the end, in whole polls: a wait of 666 ms polled every 100 ms takes 7
        // sleeps, 700 ms, so three attempts end at 2100. A wait of 700 takes the same 7 sleeps.
        long long endsAtMs;
        // One request for each attempt made. Attempts of 0 still make one, while the total logged
        // for them is 0 times 666, that is 0.
        std::size_t activationRequests;
        std::vector<std::string> lines;
    };
    const std::string front = "com.example.Other";
    const Row rows[] = {
        {"the callers' values",
         3,
         666,
         100,
         2100,
         3,
         {notInFront(1, 3, 666, front), notInFront(2, 3, 666, front), notInFront(3, 3, 666, front),
          gaveUp(3, 1998, front)}},
        {"a wait of 0: no sleeps, the requests follow one another",
         3,
         0,
         100,
         0,
         3,
         {notInFront(1, 3, 0, front), notInFront(2, 3, 0, front), notInFront(3, 3, 0, front), gaveUp(3, 0, front)}},
        {"attempts 0: one attempt, logged as 0",
         0,
         666,
         100,
         700,
         1,
         {notInFront(1, 0, 666, front), gaveUp(0, 0, front)}},
        {"one caller's 700 ms", 1, 700, 100, 700, 1, {notInFront(1, 1, 700, front), gaveUp(1, 700, front)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN Pro Tools refusing to come forward, another application in front
        sk::log::ScopedCapture capture;
        AutomationWorld world;
        const auto proTools = world.launch(releaseBundle);
        // The request is counted but has no effect, so every attempt runs out its wait.
        world.desktop->setActivation(proTools, Activation::refused);
        world.desktop->bringToFront(world.launch(front));

        auto result = activate(world, row.attempts, row.waitMs, row.pollMs);

        ASSERT_TRUE(result->done);
        EXPECT_EQ(result->result, false);
        EXPECT_EQ(millisecondsAt(result->finishedAt), row.endsAtMs);
        EXPECT_EQ(world.activationRequests(proTools), row.activationRequests);
        EXPECT_EQ(automationLines(capture), row.lines);
        const auto entries = capture.sharedSink()->entries();
        // Stops the test here on an empty log, since back() and front() below need at least one
        // entry.
        ASSERT_FALSE(entries.empty());
        // Giving up is an error, while the first failed attempt is logged as a notice.
        EXPECT_EQ(entries.back().level, sk::log::Level::error);
        EXPECT_EQ(entries.front().level, sk::log::Level::notice);
    }
}

// With no Pro Tools to ask, both attempts still wait and log their line as they do for one that
// refuses; the difference is that no request is sent to any application.
TEST(ProToolsActivation, ProToolsNotRunningIsFalseAfterTheFinalLine)
{
    sk::log::ScopedCapture capture;
    AutomationWorld world;

    auto result = activate(world, 2, 200, 100);

    ASSERT_TRUE(result->done);
    EXPECT_EQ(result->result, false);
    // The program itself is in front; the test identity has no bundle identifier, so it is unknown
    EXPECT_EQ(automationLines(capture),
              (std::vector<std::string>{notInFront(1, 2, 200, "unknown"), notInFront(2, 2, 200, "unknown"),
                                        gaveUp(2, 400, "unknown")}));
    EXPECT_TRUE(world.desktop->requests().empty());
}

TEST(ProToolsActivation, NothingInFrontIsLoggedAsUnknown)
{
    sk::log::ScopedCapture capture;
    AutomationWorld world;
    // Hiding the program itself, which starts in front, leaves no application there at all. The
    // line reads the same as for one without a bundle identifier.
    world.desktop->hide(world.self);

    auto result = activate(world, 1, 100, 100);

    EXPECT_EQ(result->result, false);
    EXPECT_EQ(automationLines(capture),
              (std::vector<std::string>{notInFront(1, 1, 100, "unknown"), gaveUp(1, 100, "unknown")}));
}

TEST(ProToolsActivation, AStopDuringTheWaitEndsFalseWithoutTheFinalLine)
{
    sk::log::ScopedCapture capture;
    AutomationWorld world;
    world.desktop->setActivation(world.launch(releaseBundle), Activation::refused);
    std::stop_source stop;
    // Started directly because the helper would run all three attempts to their end, leaving no
    // moment to stop in the middle of a wait.
    auto result =
        quenda::test::start(AX::activate(3, 666, 100, stop.get_token(), world.workspace, world.time), world.time);

    // Past the polls at 100 and 200 ms and before the one at 300, so the stop arrives while the
    // task sleeps.
    world.time.advance(250ms);
    stop.request_stop();
    world.time.runUntilIdle();

    ASSERT_TRUE(result->done);
    EXPECT_EQ(result->result, false);
    // The end is at 250 and not at the poll due at 300: the stop wakes the sleep instead of being
    // noticed after it.
    EXPECT_EQ(millisecondsAt(result->finishedAt), 250);
    // Giving up returns false too, so the empty log is what tells a stop apart from it. The
    // attempt that was cut short logs nothing either.
    EXPECT_TRUE(automationLines(capture).empty());
}

TEST(ProToolsActivation, ActivatingTheRunningProToolsAsksTheDrivenEditionOnly)
{
    AutomationWorld world;
    const auto developerPid = world.launch("com.avid.ProToolsDeveloper");
    const auto releasePid = world.launch(releaseBundle);
    // Here the developer build is the driven edition, the reverse of the next test, so the two
    // together show that neither bundle is favoured as such.
    world.desktop->bringToFront(developerPid);

    AX::activateRunningProTools(world.workspace);

    EXPECT_EQ(world.activationRequests(developerPid), 1u);
    EXPECT_EQ(world.activationRequests(releasePid), 0u);
}

TEST(ProToolsActivation, TheOtherEditionInFrontIsNotTheDrivenProTools)
{
    struct Row {
        const char* name;
        Activation driven; // how the driven edition answers the request
        // Expected both as the activation's result and as the answer of the separate check for the
        // driven edition in front; the two must agree.
        bool inFront;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"the driven edition comes", Activation::immediate, true, {}},
        {"the driven edition refuses",
         Activation::refused,
         false,
         {notInFront(1, 1, 200, developerBundle), gaveUp(1, 200, developerBundle)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN both editions running, the release driven, and the developer build brought to the front
        sk::log::ScopedCapture capture;
        AutomationWorld world;
        const auto releasePid = world.launch(releaseBundle);
        const auto developerPid = world.launch(developerBundle);
        // The rows mean nothing unless the release is the driven edition, so this is settled
        // before the developer build comes to the front.
        ASSERT_EQ(AX::proToolsBundleIdentifier(world.workspace), releaseBundle);
        world.desktop->setActivation(releasePid, row.driven);
        world.desktop->bringToFront(developerPid);

        // WHEN Pro Tools is activated for keys
        auto result = activate(world, 1, 200, 100);

        // THEN only the driven edition in front counts, and only it was asked forward
        ASSERT_TRUE(result->done);
        EXPECT_EQ(result->result, row.inFront);
        EXPECT_EQ(AX::drivenProToolsIsFrontmost(world.workspace), row.inFront);
        EXPECT_EQ(world.activationRequests(releasePid), 1u);
        EXPECT_EQ(world.activationRequests(developerPid), 0u);
        // When the driven edition refuses, the other edition is named as frontmost like any
        // foreign application. When it comes at once, nothing is logged.
        EXPECT_EQ(automationLines(capture), row.lines);
    }
}

} // namespace
