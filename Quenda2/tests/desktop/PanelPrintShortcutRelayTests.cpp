/*
 * Plays the pressing side of the print relay against peers on a real session bus: a query goes
 * out, a matching reply within one second takes the print, and a commit follows to the peer that
 * took it. The bus runs in real time and is waited on with waitUntil or settleBus, while the
 * request's second passes only when a test advances the virtual clock. A test that expects nothing
 * to happen therefore settles the bus first and then looks.
 */
#include "DesktopTestSupport.h"
#include "RelayPeer.h"

#include <Quenda2/platform/PanelPrintShortcutRelay.h>

#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <optional>

#include <unistd.h>

namespace quenda::test {
namespace {

using Request = PanelPrintShortcutRelay::Request;
using Answer = RelayPeer::Answer;
using namespace std::chrono_literals;

// The answer stays empty until send has finished, so the tests use has_value() as the sign of
// completion. It is a reference, and what it refers to must outlive the coroutine; the request is
// taken by value, so the coroutine holds its own share.
QCoro::Task<void> ask(std::shared_ptr<Request> request, PrintShortcutAction action, std::optional<bool>& answer)
{
    answer = co_await PanelPrintShortcutRelay::send(action, std::move(request));
}

// What the peers and this process sent has reached its receivers and been handled, twice over
// (a reply, then the commit it may cause).
void settleBus(std::initializer_list<const RelayPeer*> peers)
{
    // The second round is for messages that handling the first round caused, such as the commit
    // that follows a reply.
    for (int round = 0; round < 2; ++round) {
        for (const RelayPeer* peer : peers) {
            peer->sync();
        }
        // A blocking call to the bus itself works as a barrier: the bus handles one connection's
        // messages in order, so once GetId is answered, whatever this process sent earlier has
        // been routed.
        QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
        // Handling one event may post another, so several passes are made. None of them waits for
        // new events, so the loop ends at once on an idle queue.
        for (int i = 0; i < 8; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
        }
    }
}

class PanelPrintShortcutRelayTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "the test needs a bus"; }
    void TearDown() override
    {
        // Every request's time-out passes, so that none outlives the test.
        time.advance(1s);
        time.runUntilIdle();
    }
    // The task and its answer live in the fixture, so a test may drop the returned request while
    // the coroutine still runs.
    std::shared_ptr<Request> start(PrintShortcutAction action, std::optional<unsigned> user = std::nullopt)
    {
        auto request = std::make_shared<Request>(QDBusConnection::sessionBus(), time, user);
        running = ask(request, action, answer);
        return request;
    }

    // The only clock the requests see. The watchdog of waitUntil runs on real time and is not
    // affected by it.
    sk::VirtualTime time;
    std::optional<bool> answer;
    QCoro::Task<void> running;
};

TEST_F(PanelPrintShortcutRelayTest, WithNobodyAnsweringTheAnswerIsNoAfterOneSecondAndOnlyTheQueryWentOut)
{
    RelayPeer listener(QStringLiteral("listener"), Answer::none);
    const auto request = start(PrintShortcutAction::fullMix);
    // The query has to be heard before the clock moves, since the bus delivers it in real time.
    ASSERT_TRUE(waitUntil([&] { return listener.queries.size() == 1; }));
    EXPECT_EQ(listener.queries.front(), request->id() + QStringLiteral(" fullMix"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(request->id())
                    .hasMatch());

    // 999 ms and then 1 ms pin the limit: no answer just before the full second, and one as soon
    // as it is reached.
    time.advance(999ms);
    EXPECT_FALSE(answer.has_value());
    time.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));

    EXPECT_FALSE(*answer);
    EXPECT_TRUE(listener.commits.isEmpty());
}

TEST_F(PanelPrintShortcutRelayTest, APeerOfThisUserThatAnswersTakesThePrintAndAloneGetsTheCommit)
{
    RelayPeer taker(QStringLiteral("taker"));
    RelayPeer bystander(QStringLiteral("bystander"), Answer::none);
    sk::log::ScopedCapture capture;
    const auto request = start(PrintShortcutAction::soloSelection);

    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    EXPECT_FALSE(request->isWaiting());
    ASSERT_TRUE(waitUntil([&] { return taker.commits.size() == 1; }));
    EXPECT_EQ(taker.commits, QStringList{request->id()});
    EXPECT_EQ(bystander.queries.size(), 1);
    EXPECT_TRUE(bystander.commits.isEmpty());
    // The peers live in the test's own process, so the sender's pid that the relay logs is
    // getpid().
    const std::string taken = "print relay: " + request->id().toStdString() + " taken by "
                              + taker.busName().toStdString() + " (pid " + std::to_string(::getpid()) + ")";
    const auto lines = capture.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), taken), lines.end());
}

TEST_F(PanelPrintShortcutRelayTest, AReplyNamingAnotherRequestDoesNotEndThisOne)
{
    RelayPeer stranger(QStringLiteral("stranger"), Answer::otherID);
    start(PrintShortcutAction::muteSelection);
    ASSERT_TRUE(waitUntil([&] { return stranger.queries.size() == 1; }));
    // The wrong reply must have arrived and been handled by now, or the missing answer below would
    // prove nothing.
    settleBus({&stranger});
    EXPECT_FALSE(answer.has_value());

    time.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    EXPECT_TRUE(stranger.commits.isEmpty());
}

TEST_F(PanelPrintShortcutRelayTest, AReplyFromAPeerOfAnotherUserIsIgnored)
{
    RelayPeer other(QStringLiteral("other"));
    sk::log::ScopedCapture capture;
    // The request is told to expect a user id one above the real one, so a peer running as the
    // real user looks like somebody else's.
    const auto request = start(PrintShortcutAction::fullMix, ::getuid() + 1);
    // An ignored reply shows only in the log. Advancing the clock before this line appears could
    // end the request by time-out without the reply ever having been looked at.
    ASSERT_TRUE(waitUntil([&] {
        const auto lines = capture.lines();
        return std::any_of(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.ends_with("another user's"); });
    }));

    time.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    settleBus({&other});
    EXPECT_TRUE(other.commits.isEmpty());
}

TEST_F(PanelPrintShortcutRelayTest, WhenTwoPeersAnswerTheFirstTakesThePrintAndTheOtherHearsNothingMore)
{
    RelayPeer first(QStringLiteral("first"));
    RelayPeer second(QStringLiteral("second"));
    const auto request = start(PrintShortcutAction::soloIndividualTracks);

    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    // Which reply the bus delivers first is not fixed, so the commits of both peers are added up
    // instead of naming a winner.
    ASSERT_TRUE(waitUntil([&] { return first.commits.size() + second.commits.size() == 1; }));
    // Gives a second, unwanted commit the time to arrive before the count is taken again.
    settleBus({&first, &second});
    EXPECT_EQ(first.commits.size() + second.commits.size(), 1);
}

TEST_F(PanelPrintShortcutRelayTest, AReplyAfterTheSecondChangesNothing)
{
    RelayPeer late(QStringLiteral("late"), Answer::none);
    start(PrintShortcutAction::soloSelection);
    // replyToLastQuery reads the last entry of the list, so a query must have been heard before it
    // is called.
    ASSERT_TRUE(waitUntil([&] { return late.queries.size() == 1; }));
    time.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));

    late.replyToLastQuery();
    settleBus({&late});

    EXPECT_FALSE(*answer);
    EXPECT_TRUE(late.commits.isEmpty());
}

TEST_F(PanelPrintShortcutRelayTest, EachPressAsksWithANewId)
{
    const Request a(QDBusConnection::sessionBus(), time);
    const Request b(QDBusConnection::sessionBus(), time);
    EXPECT_NE(a.id(), b.id());
    // 32 hexadecimal digits and 4 hyphens, without the braces that QUuid adds by default.
    EXPECT_EQ(a.id().size(), 36);
}

} // namespace
} // namespace quenda::test
