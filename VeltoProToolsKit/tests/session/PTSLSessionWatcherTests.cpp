// The session watcher: subscription while Pro Tools runs, retries on virtual time, one quit
// per quit, driven by workspace launch and termination notifications.

#include "tests/fakes/FakePTSLClient.h"

#include <VeltoProToolsKit/session/PTSLSessionWatcher.h>

#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>
#include <SystemKit/workspace/Workspace.h>

#include <TestSupport/Async.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace std::chrono_literals;
using ptk::FakePTSLClient;
using ptk::ProToolsSessionEvent;
using quenda::test::drainEvents;
using Event = ProToolsSessionEvent;

// Another detection's answers, counting the questions.
struct CountingDetection final : ptk::ProToolsDetecting {
    explicit CountingDetection(ptk::ProToolsDetecting& answers) : answers(answers) {}
    QCoro::Task<bool> isProToolsRunning() override
    {
        ++asked;
        return answers.isProToolsRunning();
    }
    ptk::ProToolsDetecting& answers;
    int asked = 0;
};

// Pro Tools runs while the workspace lists it, as the program's detection service judges.
struct WorkspaceDetection final : ptk::ProToolsDetecting {
    explicit WorkspaceDetection(sk::Workspace& workspace) : workspace(workspace) {}
    QCoro::Task<bool> isProToolsRunning() override
    {
        co_return workspace.isRunning("com.avid.ProTools") || workspace.isRunning("com.avid.ProToolsDeveloper");
    }
    sk::Workspace& workspace;
};

struct Harness {
    QTemporaryDir temp;
    sk::Workspace workspace{std::filesystem::path(temp.path().toStdString())};
    WorkspaceDetection workspaceDetection{workspace};
    CountingDetection detection{workspaceDetection};
    FakePTSLClient client;
    sk::VirtualTime time;
    ptk::PTSLSessionWatcher watcher{client, detection, 1.0, workspace, time};
    // The consumer's side, shared with the reading coroutine so that it may outlive the test.
    struct Reading {
        ptk::ProToolsSessionEventStream events;
        std::vector<Event> seen;
        bool ended = false;
    };
    std::shared_ptr<Reading> reading = std::make_shared<Reading>(Reading{watcher.events(), {}, false});
    std::vector<Event>& seen = reading->seen;
    QCoro::Task<void> reader = read(reading);
    std::unique_ptr<sk::Workspace::Registration> proTools;

    static QCoro::Task<void> read(std::shared_ptr<Reading> r)
    {
        while (true) {
            const auto event = co_await r->events.next();
            if (!event) {
                r->ended = true;
                co_return;
            }
            r->seen.push_back(*event);
        }
    }
    void launchProTools() { proTools = workspace.registerApplication("com.avid.ProTools", "2025.10.0"); }
    void quitProTools() { proTools.reset(); }
    std::size_t subscriptions() const { return client.eventFeeds.size(); }
    const sk::AsyncChannel<Event>::Producer& feed() const { return client.eventFeeds.back(); }
    void settle() { time.runUntilIdle(); }
};

TEST(PTSLSessionWatcher, SubscribesOnlyOnceProToolsLaunches)
{
    // GIVEN Pro Tools not running
    Harness h;
    h.watcher.start();
    h.settle();
    EXPECT_EQ(h.subscriptions(), 0u);

    // WHEN another application starts THEN nothing happens
    auto other = h.workspace.registerApplication("com.example.Other", "1");
    h.settle();
    EXPECT_EQ(h.subscriptions(), 0u);

    // WHEN Pro Tools starts THEN the subscription opens and its events come through
    h.launchProTools();
    h.settle();
    ASSERT_EQ(h.subscriptions(), 1u);
    h.feed().send(Event::subscribed);
    h.feed().send(Event::opened);
    h.settle();
    EXPECT_EQ(h.seen, (std::vector<Event>{Event::subscribed, Event::opened}));
}

TEST(PTSLSessionWatcher, ReportsOneQuitPerQuitAfterCancellingTheSubscription)
{
    Harness h;
    h.launchProTools();
    h.watcher.start();
    h.settle();
    ASSERT_EQ(h.subscriptions(), 1u);
    const auto feed = h.feed();

    h.quitProTools();
    h.settle();
    EXPECT_EQ(h.seen, std::vector<Event>{Event::proToolsQuit});
    EXPECT_TRUE(feed.stopToken().stop_requested()) << "the subscription was cancelled";

    // another application starting and ending changes nothing
    h.workspace.registerApplication("com.example.Other", "1").reset();
    h.settle();
    EXPECT_EQ(h.seen, std::vector<Event>{Event::proToolsQuit});

    // a second launch and quit: a second quit
    h.launchProTools();
    h.settle();
    EXPECT_EQ(h.subscriptions(), 2u);
    h.quitProTools();
    h.settle();
    EXPECT_EQ(h.seen, (std::vector<Event>{Event::proToolsQuit, Event::proToolsQuit}));
}

TEST(PTSLSessionWatcher, AQuitDuringASubscriptionLogsHowTheFeedEndedAndAsksOnceMore)
{
    // GIVEN a live subscription, logged from its start
    Harness h;
    h.launchProTools();
    sk::log::ScopedCapture capture;
    h.watcher.start();
    h.settle();
    ASSERT_EQ(h.subscriptions(), 1u);
    const int askedBefore = h.detection.asked;

    // WHEN Pro Tools quits, which cancels the subscription
    h.quitProTools();
    h.settle();

    // THEN the cancelled subscription still says how its feed ended and asks whether Pro Tools
    // runs, after the quit's own running check; the quit is reported once and nothing reopens
    EXPECT_EQ(capture.lines("com.velto.VeltoProToolsKit"),
              (std::vector<std::string>{"watcher: opening event subscription (attempt 1)",
                                        "watcher: event stream finished (no error) — retrying"}));
    EXPECT_EQ(h.detection.asked - askedBefore, 2);
    EXPECT_EQ(h.seen, std::vector<Event>{Event::proToolsQuit});
    EXPECT_EQ(h.subscriptions(), 1u);
}

TEST(PTSLSessionWatcher, RetriesOneIntervalApartAndCountsAgainAfterSubscribed)
{
    Harness h;
    h.launchProTools();
    sk::log::ScopedCapture capture;
    h.watcher.start();
    h.settle();
    const std::string failure = ptk::PTSLError::connectionFailed("down").what();

    // three failures, one second apart
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_EQ(h.subscriptions(), static_cast<std::size_t>(attempt));
        h.feed().fail(std::make_exception_ptr(ptk::PTSLError::connectionFailed("down")));
        ASSERT_TRUE(h.time.waitForPendingSleeps(1));
        h.time.advance(999ms);
        EXPECT_EQ(h.subscriptions(), static_cast<std::size_t>(attempt)) << "not before the interval";
        h.time.advance(1ms);
    }
    // a feed that subscribes and then ends normally: counted from 1 again, reopened after 1 s
    h.feed().send(Event::subscribed);
    h.feed().finish();
    ASSERT_TRUE(h.time.waitForPendingSleeps(1));
    h.time.advance(1s);

    const std::string retry = " — retrying in 1.000000s";
    EXPECT_EQ(capture.lines("com.velto.VeltoProToolsKit"),
              (std::vector<std::string>{
                  "watcher: opening event subscription (attempt 1)",
                  "watcher: event stream attempt 1 failed → " + failure + retry,
                  "watcher: opening event subscription (attempt 2)",
                  "watcher: event stream attempt 2 failed → " + failure + retry,
                  "watcher: opening event subscription (attempt 3)",
                  "watcher: event stream attempt 3 failed → " + failure + retry,
                  "watcher: opening event subscription (attempt 4)",
                  "watcher: event received → subscribed",
                  "watcher: event stream finished (no error) — retrying",
                  "watcher: opening event subscription (attempt 1)",
              }));
    EXPECT_EQ(h.seen, std::vector<Event>{Event::subscribed});
}

TEST(PTSLSessionWatcher, EndedStreamWithProToolsGoneWaitsForTheNextCheck)
{
    Harness h;
    h.launchProTools();
    h.watcher.start();
    h.settle();
    // Pro Tools disappears without the notification having been handled yet
    QObject::disconnect(&h.workspace, nullptr, &h.watcher, nullptr);
    h.quitProTools();
    h.feed().finish();
    h.settle();
    EXPECT_EQ(h.time.pendingSleepCount(), 0u) << "no retry while Pro Tools is gone";
    EXPECT_EQ(h.subscriptions(), 1u);
}

TEST(PTSLSessionWatcher, StartTwiceDoesNothingAndStopThenStartChecksAgain)
{
    Harness h;
    h.launchProTools();
    h.watcher.start();
    h.watcher.start();
    h.settle();
    EXPECT_EQ(h.subscriptions(), 1u);

    h.watcher.stop();
    h.settle();
    EXPECT_TRUE(h.feed().stopToken().stop_requested());
    h.quitProTools(); // not observed while stopped
    h.launchProTools();
    h.settle();
    EXPECT_EQ(h.subscriptions(), 1u);

    h.watcher.start();
    h.settle();
    EXPECT_EQ(h.subscriptions(), 2u);
    h.feed().send(Event::closed);
    h.settle();
    EXPECT_EQ(h.seen, std::vector<Event>{Event::closed}) << "the same stream goes on";
}

// Answers each check with the scripted value once the test releases it.
class HeldDetection final : public ptk::ProToolsDetecting {
public:
    struct Check {
        bool answer;
        std::shared_ptr<sk::AsyncLatch> release = std::make_shared<sk::AsyncLatch>();
    };
    std::vector<Check> checks;
    QCoro::Task<bool> isProToolsRunning() override
    {
        if (asked >= checks.size()) {
            ++asked;
            co_return false;
        }
        const Check check = checks[asked++];
        co_await check.release->wait();
        co_return check.answer;
    }
    std::size_t asked = 0;
};

TEST(PTSLSessionWatcher, OnlyTheNewestRunningCheckCounts)
{
    // GIVEN a slow first check that would find Pro Tools running, overtaken by a second
    QTemporaryDir temp;
    sk::Workspace workspace(std::filesystem::path(temp.path().toStdString()));
    HeldDetection detection;
    detection.checks = {{true}, {false}};
    FakePTSLClient client;
    sk::VirtualTime time;
    ptk::PTSLSessionWatcher watcher(client, detection, 1.0, workspace, time);
    watcher.start();
    time.runUntilIdle();
    const auto other = workspace.registerApplication("com.example.Other", "1");
    time.runUntilIdle();
    ASSERT_EQ(detection.asked, 2u);

    // WHEN the second answers first, then the first
    detection.checks[1].release->open();
    time.runUntilIdle();
    detection.checks[0].release->open();
    time.runUntilIdle();

    // THEN the stale answer changes nothing: no subscription
    EXPECT_TRUE(client.eventFeeds.empty());
}

TEST(PTSLSessionWatcher, DestroyingTheWatcherFinishesTheStream)
{
    auto h = std::make_unique<Harness>();
    const std::shared_ptr<Harness::Reading> reading = h->reading;
    h->launchProTools();
    h->watcher.start();
    h->settle();
    EXPECT_FALSE(reading->ended);
    h.reset();
    drainEvents();
    EXPECT_TRUE(reading->ended);
}

TEST(PTSLSessionWatcher, AFeedTheClientCancelsIsRetriedLikeAnyFailedAttempt)
{
    // GIVEN an open subscription
    Harness h;
    h.launchProTools();
    h.watcher.start();
    h.settle();
    ASSERT_EQ(h.subscriptions(), 1u);
    sk::log::ScopedCapture capture;

    // WHEN the client's feed ends with a cancellation
    h.feed().fail(std::make_exception_ptr(sk::CancellationError()));
    ASSERT_TRUE(h.time.waitForPendingSleeps(1));

    // THEN it counts as a failed attempt, and a new subscription opens one interval later
    const std::string cancelled = sk::CancellationError().what();
    EXPECT_EQ(
        capture.lines("com.velto.VeltoProToolsKit"),
        std::vector<std::string>{"watcher: event stream attempt 1 failed → " + cancelled + " — retrying in 1.000000s"});
    h.time.advance(1s);
    ASSERT_EQ(h.subscriptions(), 2u);
    h.feed().send(Event::opened);
    h.settle();
    EXPECT_EQ(h.seen, std::vector<Event>{Event::opened});
}

// A watcher that the test destroys mid-await, over a detection that answers when told.
struct DestructionRig {
    QTemporaryDir temp;
    sk::Workspace workspace{std::filesystem::path(temp.path().toStdString())};
    HeldDetection detection;
    FakePTSLClient client;
    sk::VirtualTime time;
    std::unique_ptr<ptk::PTSLSessionWatcher> watcher;
    std::shared_ptr<Harness::Reading> reading;
    QCoro::Task<void> reader;

    explicit DestructionRig(std::vector<HeldDetection::Check> checks)
    {
        detection.checks = std::move(checks);
        watcher = std::make_unique<ptk::PTSLSessionWatcher>(client, detection, 1.0, workspace, time);
        reading = std::make_shared<Harness::Reading>(Harness::Reading{watcher->events(), {}, false});
        reader = Harness::read(reading);
        watcher->start();
        time.runUntilIdle();
    }
    void answerCheck(std::size_t index)
    {
        detection.checks[index].release->open();
        time.runUntilIdle();
    }
    const sk::AsyncChannel<Event>::Producer& feed() const { return client.eventFeeds.back(); }
};

TEST(PTSLSessionWatcher, DestroyedMidAwaitTouchesNothingAndEndsItsStream)
{
    const auto connectionLost = [] { return std::make_exception_ptr(ptk::PTSLError::connectionFailed("down")); };
    struct Case {
        const char* awaiting;
        std::vector<HeldDetection::Check> checks;
        std::function<void(DestructionRig&)> reach;   // brings the watcher to the await
        std::function<void(DestructionRig&)> release; // ends the await after the watcher is gone
    };
    const std::vector<Case> cases{
        {"the first running check", {{true}}, [](DestructionRig&) {}, [](DestructionRig& r) { r.answerCheck(0); }},
        {"the next event",
         {{true}},
         [](DestructionRig& r) { r.answerCheck(0); },
         [&](DestructionRig& r) {
             r.feed().send(Event::opened);
             r.feed().fail(connectionLost());
             r.time.runUntilIdle();
         }},
        {"the running check after a failed stream",
         {{true}, {true}},
         [&](DestructionRig& r) {
             r.answerCheck(0);
             r.feed().fail(connectionLost());
             r.time.runUntilIdle();
         },
         [](DestructionRig& r) { r.answerCheck(1); }},
        {"the pause before a retry",
         {{true}, {true}},
         [&](DestructionRig& r) {
             r.answerCheck(0);
             r.feed().fail(connectionLost());
             r.answerCheck(1);
             ASSERT_TRUE(r.time.waitForPendingSleeps(1));
         },
         [](DestructionRig& r) { r.time.advance(10s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.awaiting);
        // GIVEN a started watcher awaiting something
        DestructionRig rig(c.checks);
        c.reach(rig);
        const std::size_t subscriptions = rig.client.eventFeeds.size();
        const std::size_t checks = rig.detection.asked;

        // WHEN it is destroyed, and the await ends afterwards
        rig.watcher.reset();
        drainEvents();
        c.release(rig);

        // THEN its stream has ended with nothing more in it, and nothing was asked again
        EXPECT_TRUE(rig.reading->ended);
        EXPECT_TRUE(rig.reading->seen.empty());
        EXPECT_EQ(rig.client.eventFeeds.size(), subscriptions);
        EXPECT_EQ(rig.detection.asked, checks);
        EXPECT_EQ(rig.time.pendingSleepCount(), 0u);
        for (const auto& feed : rig.client.eventFeeds) {
            EXPECT_TRUE(feed.stopToken().stop_requested()) << "every subscription was given up";
        }
    }
}

} // namespace
