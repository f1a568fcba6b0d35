/*
 * Checks what a posted notice hands to the desktop's notification server and what is logged when
 * it cannot be shown. The cases differ in how far a post gets: a fake server on the bus, a bus
 * without a server, and no bus at all. Those without a server need the service name to be free,
 * which the fake's destructor sees to after the first test.
 */
#include "DesktopTestSupport.h"
#include "FakeNotificationServer.h"

#include <Quenda2/platform/ShortcutNotice.h>

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quenda::test {
namespace {

constexpr const char* deniedLine = "Shortcut notification not shown: not authorized (denied)";

// Matches a whole line, not a part of one, so a changed reason in the parentheses is noticed.
bool logged(const sk::log::ScopedCapture& capture, const std::string& line)
{
    const auto lines = capture.lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ShortcutNotice, TheNotificationServerIsGivenTheTitleAndBodyAloneWithoutActions)
{
    FakeNotificationServer server;
    ASSERT_TRUE(server.isRegistered());

    ShortcutNotice::post("Grouped tracks print created", "Drums: 2 tracks");

    ASSERT_TRUE(waitUntil([&] { return server.notices.size() == 1; }));
    EXPECT_EQ(server.notices[0].application, QStringLiteral("Quenda"));
    EXPECT_EQ(server.notices[0].title, QStringLiteral("Grouped tracks print created"));
    EXPECT_EQ(server.notices[0].body, QStringLiteral("Drums: 2 tracks"));
    EXPECT_TRUE(server.notices[0].actions.isEmpty());
}

TEST(ShortcutNotice, WithoutANotificationServerNothingIsShownAndTheLogSaysDenied)
{
    // The capture has to exist before the post, or the line could be logged before anyone collects
    // it.
    sk::log::ScopedCapture capture;

    ShortcutNotice::post("No print created", "Select the tracks to print in Pro Tools first.");

    // The refusal comes back over the bus, so the line may appear only after post has returned.
    EXPECT_TRUE(waitUntil([&] { return logged(capture, deniedLine); }));
}

TEST(ShortcutNotice, WithoutASessionBusTheLogSaysDenied)
{
    sk::log::ScopedCapture capture;

    ShortcutNotice::post(
        "No print created", "x",
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none")));

    // No waiting here: with a connection that never opened, the line is expected by the time post
    // returns.
    EXPECT_TRUE(logged(capture, deniedLine));
}

TEST(ShortcutNotice, ARefusalWithADescriptionIsLoggedWithIt)
{
    sk::log::ScopedCapture capture;
    // The description takes the place that "denied" has in the other cases.
    ShortcutNotice::logNotShown("Notifications are off");
    EXPECT_TRUE(logged(capture, "Shortcut notification not shown: not authorized (Notifications are off)"));
}

} // namespace
} // namespace quenda::test
