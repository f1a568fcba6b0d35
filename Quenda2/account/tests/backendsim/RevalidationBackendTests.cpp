// A launch without the backend keeps the stored login and retries it on the loop's schedule, on
// virtual time, with no connectivity change at all; the retry that reaches the backend settles it.
#include "AccountBackendWorld.h"

#include <Quenda2/tests/support/EventLoopWait.h>

#include <SystemKit/time/VirtualTime.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

namespace quenda::test {
namespace {

constexpr const char* linEmail = "lin@example.com";
constexpr const char* linPassword = "a long enough password";

// Virtual time that starts an hour after now, so that the stored session has expired.
sk::Date anHourFromNow()
{
    return sk::systemClock().now().addingSeconds(3700);
}

TEST(RevalidationBackendTests, anOfflineLaunchIsConfirmedByTheFirstRetryThatReachesTheBackend)
{
    AccountBackendWorld world({"--autoconfirm"});
    ASSERT_TRUE(runTask(world.manager->signUp("Lin", "Yu", linEmail, linPassword)));
    world.server.advanceClock(std::chrono::seconds(3700));
    world.server.refuseConnections();
    sk::VirtualTime time(anHourFromNow());
    world.launch({.clock = &time, .sleeper = &time});

    ASSERT_TRUE(runTask(world.manager->restoreAtLaunch()));
    EXPECT_TRUE(world.manager->isSessionUnverified());

    // Still offline at the first retry, ten seconds on: the loop waits thirty more.
    ASSERT_TRUE(time.waitForPendingSleeps(1));
    EXPECT_EQ(*time.nextDeadline() - time.monotonicNow(), std::chrono::seconds(10));
    time.advance(std::chrono::seconds(10));
    ASSERT_TRUE(time.waitForPendingSleeps(1)); // the failed retry's answer came back
    EXPECT_EQ(*time.nextDeadline() - time.monotonicNow(), std::chrono::seconds(30));
    EXPECT_TRUE(world.manager->isSessionUnverified());

    // The backend is back; nothing tells the application so, and the next retry confirms.
    world.server.acceptConnections();
    time.advance(std::chrono::seconds(30));
    runUntil([&] { return !world.manager->isSessionUnverified(); });
    EXPECT_TRUE(world.manager->isSignedIn());
    EXPECT_EQ(world.manager->profile()->email, linEmail);
    runUntil([&] { return world.manager->revalidation().isEmpty(); });
    EXPECT_EQ(time.pendingSleepCount(), 0u);
}

TEST(RevalidationBackendTests, aRetryThatFindsTheLoginRefusedSignsOut)
{
    AccountBackendWorld world({"--autoconfirm"});
    ASSERT_TRUE(runTask(world.manager->signUp("Lin", "Yu", linEmail, linPassword)));
    world.server.advanceClock(std::chrono::seconds(3700));
    world.server.refuseConnections();
    sk::VirtualTime time(anHourFromNow());
    world.launch({.clock = &time, .sleeper = &time});
    ASSERT_TRUE(runTask(world.manager->restoreAtLaunch()));

    world.server.revokeAllSessions();
    world.server.acceptConnections();
    ASSERT_TRUE(time.waitForPendingSleeps(1));
    time.advance(std::chrono::seconds(10));

    runUntil([&] { return !world.manager->isSignedIn(); });
    EXPECT_FALSE(world.manager->isSessionUnverified());
    EXPECT_FALSE(world.storedSession());
}

} // namespace
} // namespace quenda::test
