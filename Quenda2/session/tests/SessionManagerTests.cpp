// The session manager's published state: watching the watcher's events, reading with retries,
// refresh, read tickets, the change hooks, cancelling and dismissing a load, and the session
// file of an import destination.

#include "SessionFakes.h"
#include "SessionTestSupport.h"

#include <Quenda2/session/SessionManager.h>

#include <TestSupport/Async.h>

#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/logging/Logger.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace {

using namespace quenda;
using namespace quenda::test;
using namespace std::chrono_literals;
using Event = ptk::ProToolsSessionEvent;

// A manager over the fakes with the safety poll off, so only the code under test sleeps.
struct QuietFixture : SessionManagerFixture {
    explicit QuietFixture(std::optional<std::filesystem::path> templatesRoot = std::nullopt)
        : SessionManagerFixture(std::move(templatesRoot))
    {
        manager.safetyPollInterval = std::nullopt;
    }
};

// From the first reading on: `count` readings in all, `delay` apart, and none after them.
void expectReadingsEvery(QuietFixture& f, int count, std::chrono::milliseconds delay)
{
    const int first = f.probe->reads;
    for (int k = 1; k < count; ++k) {
        f.time.advance(delay - 1ms);
        ASSERT_EQ(f.probe->reads, first + k - 1) << "reading " << k + 1 << " came early";
        f.time.advance(1ms);
        ASSERT_EQ(f.probe->reads, first + k) << "reading " << k + 1 << " did not come";
    }
    f.time.advance(1h);
    EXPECT_EQ(f.probe->reads, first + count - 1);
}

TEST(SessionManagerWatchTests, initialReadTakesSevenReadingsQuarterSecondApartBeforeTheFirstEvent)
{
    // GIVEN Pro Tools without a session and an `opened` event already waiting
    QuietFixture f;
    f.watcher.send(Event::opened);
    sk::log::ScopedCapture capture;

    // WHEN watching starts
    f.manager.startWatching();
    ASSERT_TRUE(f.time.waitForPendingSleeps(1));

    // THEN seven readings 250 ms apart come first, and the event only after the last of them
    EXPECT_EQ(f.probe->reads, 1);
    for (int k = 1; k < 6; ++k) {
        f.time.advance(249ms);
        ASSERT_EQ(f.probe->reads, k);
        f.time.advance(1ms);
        ASSERT_EQ(f.probe->reads, k + 1);
    }
    f.time.advance(249ms);
    EXPECT_EQ(f.probe->reads, 6);
    EXPECT_EQ(categoryLines(capture.sink(), "ptsl"), std::vector<std::string>{"debug SessionManager: initial refresh"});
    f.time.advance(1ms);
    EXPECT_EQ(f.probe->reads, 8); // the seventh, then the event's first
    EXPECT_EQ(categoryLines(capture.sink(), "ptsl"),
              (std::vector<std::string>{"debug SessionManager: initial refresh",
                                        "debug SessionManager: refresh result \u2192 nil (no session)",
                                        "debug SessionManager: watcher event \u2192 opened"}));
    EXPECT_FALSE(f.manager.currentSession().has_value());
}

TEST(SessionManagerWatchTests, eachWatcherEventReadsAsItsKindAsks)
{
    struct Case {
        Event event;
        bool processAlive;
        std::deque<SessionReading> readings;
        int expectedReadings;
        std::chrono::milliseconds delay;
        std::optional<std::string> sessionAfter;
        std::string lastLine;
    };
    const std::string keeping = "notice SessionManager: refresh couldn't read Pro Tools \u2014 keeping 'A'";
    const std::string cleared = "debug SessionManager: refresh result \u2192 nil (no session)";
    const std::vector<Case> cases{
        {Event::opened, true, {SessionReading::unreadable()}, 6, 1000ms, "A", keeping},
        {Event::created, true, {SessionReading::noSession()}, 6, 1000ms, std::nullopt, cleared},
        {Event::subscribed,
         true,
         {SessionReading::noSession(), SessionReading::unreadable(), SessionReading::open(sessionNamed("B"))},
         3,
         1000ms,
         "B",
         "debug SessionManager: refresh result \u2192 B"},
        {Event::closed, true, {SessionReading::unreadable()}, 1, 0ms, std::nullopt, cleared},
        {Event::closed,
         true,
         {SessionReading::open(sessionNamed("B"))},
         1,
         0ms,
         "B",
         "debug SessionManager: refresh result \u2192 B"},
        {Event::proToolsQuit, true, {SessionReading::unreadable()}, 1, 0ms, "A", keeping},
        {Event::proToolsQuit,
         false,
         {SessionReading::unreadable()},
         0,
         0ms,
         std::nullopt,
         "debug SessionManager: refresh \u2014 Pro Tools isn't running \u2192 no session"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ptk::caseName(c.event)) + " with " + std::to_string(c.expectedReadings)
                     + " reading(s)");
        // GIVEN a watching manager that found session A at start-up
        QuietFixture f;
        f.probe->script = {SessionReading::open(sessionNamed("A"))};
        f.manager.startWatching();
        f.time.runUntilIdle();
        ASSERT_EQ(f.manager.currentSession(), sessionNamed("A"));
        ASSERT_EQ(f.probe->reads, 1);

        // WHEN the event arrives and Pro Tools answers as the case says
        f.probe->script = c.readings;
        f.processAlive = c.processAlive;
        sk::log::ScopedCapture capture;
        f.watcher.send(c.event);
        f.time.runUntilIdle();

        // THEN the readings come as the event's kind asks, and the outcome is published
        ASSERT_EQ(f.probe->reads, 1 + std::min(c.expectedReadings, 1));
        if (c.expectedReadings > 0) {
            expectReadingsEvery(f, c.expectedReadings, c.delay);
        } else {
            f.time.advance(1h);
            EXPECT_EQ(f.probe->reads, 1);
        }
        const std::optional<ptk::SessionInfo> expected =
            c.sessionAfter ? std::optional(sessionNamed(*c.sessionAfter)) : std::nullopt;
        EXPECT_EQ(f.manager.currentSession(), expected);
        const std::vector<std::string> lines = categoryLines(capture.sink(), "ptsl");
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.front(), "debug SessionManager: watcher event \u2192 " + std::string(ptk::caseName(c.event)));
        EXPECT_EQ(lines.back(), c.lastLine);
    }
}

TEST(SessionManagerWatchTests, startingSweepsLeftoverTemplateGroupsOnceAndASecondStartDoesNothing)
{
    // GIVEN a staging group an earlier run left behind
    QuietFixture f;
    const std::filesystem::path root = f.staging.templatesRoot();
    std::filesystem::create_directories(root / "_velto_0000abcd");
    f.manager.startWatching();
    const bool sweptAtStart = !std::filesystem::exists(root / "_velto_0000abcd");

    // WHEN another leftover appears and watching is started again
    std::filesystem::create_directories(root / "_velto_0000beef");
    f.manager.startWatching();
    f.time.runUntilIdle();

    // THEN the first start swept, the second did nothing: one watcher start, one initial read
    // of seven readings, the later leftover still there
    EXPECT_TRUE(sweptAtStart);
    EXPECT_TRUE(std::filesystem::exists(root / "_velto_0000beef"));
    EXPECT_EQ(f.watcher.starts, 1);
    EXPECT_TRUE(f.manager.isWatching());
    f.time.advance(10s);
    EXPECT_EQ(f.probe->reads, 7);
}

TEST(SessionManagerWatchTests, theWatchAndPollTasksEndQuietlyWhenTheManagerIsGone)
{
    struct Case {
        std::string name;
        bool heldReading; // gone while a reading is under way, else while sleeping between readings
    };
    for (const Case& c : {Case{"sleeping", false}, Case{"reading", true}}) {
        SCOPED_TRACE(c.name);
        // GIVEN a second manager over the fixture's fakes, watching and polling
        QuietFixture f;
        const auto latch = std::make_shared<sk::AsyncLatch>();
        if (c.heldReading) {
            f.probe->hold = latch;
        }
        auto manager = std::make_unique<SessionManager>(
            SessionManager::Services{f.automation, f.repository, f.watcher, f.staging, f.probe, f.time, f.time});
        manager->processIsAlive = [] { return true; };
        manager->safetyPollInterval = 1.0;
        manager->startWatching();
        f.time.runUntilIdle();
        ASSERT_EQ(f.probe->reads, 1);

        // WHEN it is destroyed, the held reading answers and time goes on
        manager.reset();
        latch->open();
        f.time.runUntilIdle();
        f.time.advance(1min);

        // THEN nothing reads Pro Tools any more
        EXPECT_EQ(f.probe->reads, 1);
        EXPECT_EQ(f.time.pendingSleepCount(), 0u);
    }
}

TEST(SessionManagerReadTests, aSessionFoundOnTheFirstAttemptIsPublishedAtOnce)
{
    // GIVEN Pro Tools showing session A
    QuietFixture f;
    f.probe->script = {SessionReading::open(sessionNamed("A", "/S/A/A.ptx"))};
    sk::log::ScopedCapture capture;

    // WHEN a read with retries runs
    const std::optional<ptk::SessionInfo> found = runTask(f.manager.readSession(5, 1000, false));

    // THEN it returns and publishes A after one reading, with nothing left sleeping
    EXPECT_EQ(found, sessionNamed("A", "/S/A/A.ptx"));
    EXPECT_EQ(f.manager.currentSession(), found);
    EXPECT_EQ(f.probe->reads, 1);
    EXPECT_EQ(f.time.pendingSleepCount(), 0u);
    EXPECT_EQ(categoryLines(capture.sink(), "ptsl"),
              std::vector<std::string>{"debug SessionManager: refresh result \u2192 A"});
}

TEST(SessionManagerReadTests, theLastReadingDecidesWhatIsPublished)
{
    struct Case {
        SessionReading last;
        bool clearWhenUnreadable;
        std::optional<std::string> shownBefore;
        bool kept;
        std::string line;
    };
    const std::string cleared = "debug SessionManager: refresh result \u2192 nil (no session)";
    const std::vector<Case> cases{
        {SessionReading::unreadable(), false, "A", true,
         "notice SessionManager: refresh couldn't read Pro Tools \u2014 keeping 'A'"},
        {SessionReading::unreadable(), false, std::nullopt, true,
         "notice SessionManager: refresh couldn't read Pro Tools \u2014 keeping 'no session'"},
        {SessionReading::unreadable(), true, "A", false, cleared},
        {SessionReading::noSession(), false, "A", false, cleared},
        {SessionReading::proToolsUnreachable(), false, "A", false, cleared},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.last) + (c.clearWhenUnreadable ? ", clearing" : ", keeping"));
        // GIVEN a shown session (or none) and Pro Tools answering the same every time
        QuietFixture f;
        if (c.shownBefore) {
            f.manager.setCurrentSession(sessionNamed(*c.shownBefore));
        }
        f.probe->fallback = c.last;
        sk::log::ScopedCapture capture;
        QSignalSpy changed(&f.manager, &SessionManager::currentSessionChanged);

        // WHEN a read with two retries 100 ms apart runs to its end
        auto read = f.manager.readSession(2, 100, c.clearWhenUnreadable);
        f.time.advance(200ms);
        const std::optional<ptk::SessionInfo> found = runTask(std::move(read));

        // THEN three readings were taken, none is returned, and the last one decides the rest
        EXPECT_FALSE(found.has_value());
        EXPECT_EQ(f.probe->reads, 3);
        EXPECT_EQ(changed.count(), c.kept ? 0 : 1);
        const std::optional<ptk::SessionInfo> expected =
            c.kept && c.shownBefore ? std::optional(sessionNamed(*c.shownBefore)) : std::nullopt;
        EXPECT_EQ(f.manager.currentSession(), expected);
        EXPECT_EQ(categoryLines(capture.sink(), "ptsl"), std::vector<std::string>{c.line});
    }
}

TEST(SessionManagerReadTests, aCancelledSleepEndsTheReadAndPublishesNothing)
{
    // GIVEN session A shown and Pro Tools without a session
    QuietFixture f;
    f.manager.setCurrentSession(sessionNamed("A"));
    std::stop_source stop;
    QSignalSpy changed(&f.manager, &SessionManager::currentSessionChanged);
    sk::log::ScopedCapture capture;

    // WHEN the read is cancelled while it sleeps between attempts
    auto read = f.manager.readSession(3, 1000, true, stop.get_token());
    ASSERT_TRUE(f.time.waitForPendingSleeps(1));
    stop.request_stop();
    const std::optional<ptk::SessionInfo> found = runTask(std::move(read));

    // THEN it returns none after one reading and leaves A shown, unannounced
    EXPECT_FALSE(found.has_value());
    EXPECT_EQ(f.probe->reads, 1);
    EXPECT_EQ(f.manager.currentSession(), sessionNamed("A"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(categoryLines(capture.sink(), "ptsl").empty());
}

TEST(SessionManagerReadTests, aReadThatFinishesAfterANewerOneWasPublishedIsDropped)
{
    // GIVEN a read whose reading Pro Tools holds back
    QuietFixture f;
    f.probe->script = {SessionReading::open(sessionNamed("B")), SessionReading::open(sessionNamed("A"))};
    const auto latch = std::make_shared<sk::AsyncLatch>();
    f.probe->hold = latch;
    auto earlier = f.manager.readSession(0, 0, false); // ticket 1
    f.time.runUntilIdle();
    ASSERT_EQ(f.probe->reads, 1);
    sk::log::ScopedCapture capture;

    // WHEN a later read finds B at once, and only then the earlier read gets its answer (A)
    f.probe->hold = nullptr;
    const std::optional<ptk::SessionInfo> later = runTask(f.manager.readSession(0, 0, false)); // ticket 2
    latch->open();
    const std::optional<ptk::SessionInfo> earlierFound = runTask(std::move(earlier));

    // THEN B stays shown, the earlier read still returns its own find, and the drop names both tickets
    EXPECT_EQ(later, sessionNamed("B"));
    EXPECT_EQ(earlierFound, sessionNamed("A"));
    EXPECT_EQ(f.manager.currentSession(), sessionNamed("B"));
    EXPECT_EQ(categoryLines(capture.sink(), "ptsl"),
              (std::vector<std::string>{"debug SessionManager: refresh result \u2192 B",
                                        "debug SessionManager: refresh result \u2192 A",
                                        "debug SessionManager: dropped stale read #1 \u2014 #2 is newer"}));
}

TEST(SessionManagerReadTests, refreshWithoutProToolsClearsWithoutAsking)
{
    // GIVEN session A shown and no Pro Tools process
    QuietFixture f;
    f.manager.setCurrentSession(sessionNamed("A"));
    f.processAlive = false;
    sk::log::ScopedCapture capture;

    // WHEN a screen asks for a refresh
    runTask(f.manager.refresh());

    // THEN none is published and Pro Tools was not asked
    EXPECT_FALSE(f.manager.currentSession().has_value());
    EXPECT_EQ(f.probe->reads, 0);
    EXPECT_EQ(
        categoryLines(capture.sink(), "ptsl"),
        std::vector<std::string>{"debug SessionManager: refresh \u2014 Pro Tools isn't running \u2192 no session"});
}

TEST(SessionManagerReadTests, refreshWithProToolsTakesOneReading)
{
    // GIVEN Pro Tools running without a session
    QuietFixture f;
    f.manager.setCurrentSession(sessionNamed("A"));

    // WHEN a refresh runs
    runTask(f.manager.refresh());

    // THEN one reading, no retry, and the empty session is published
    EXPECT_EQ(f.probe->reads, 1);
    EXPECT_EQ(f.time.pendingSleepCount(), 0u);
    EXPECT_FALSE(f.manager.currentSession().has_value());
}

TEST(SessionManagerReadTests, withoutAProbeTheRepositoryAnswers)
{
    // GIVEN a manager without a probe over a repository that knows session A
    SessionManagerFixture f(std::nullopt, nullptr);
    f.manager.safetyPollInterval = std::nullopt;
    f.repository.session = sessionNamed("A");

    // WHEN readings are taken with and without a session
    const SessionReading withSession = runTask(f.manager.takeReading());
    f.repository.session.reset();
    const SessionReading without = runTask(f.manager.takeReading());

    // THEN they are `open` and `noSession`
    EXPECT_EQ(withSession, SessionReading::open(sessionNamed("A")));
    EXPECT_EQ(without, SessionReading::noSession());
}

TEST(SessionManagerHookTests, everyAssignmentNotifiesAndASessionPostsEnvironmentReady)
{
    // GIVEN observers of the current session and of analytics
    QuietFixture f;
    RecordedSignals recorded;
    QSignalSpy changed(&f.manager, &SessionManager::currentSessionChanged);

    // WHEN the same session is published twice, then none
    EXPECT_TRUE(f.manager.publishReading(sessionNamed("A"), f.manager.takeTicket()));
    EXPECT_TRUE(f.manager.publishReading(sessionNamed("A"), f.manager.takeTicket()));
    EXPECT_TRUE(f.manager.publishReading(std::nullopt, f.manager.takeTicket()));

    // THEN every assignment notified, and each session posted environment-ready again
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(recorded.sent,
              (std::vector<std::string>{analytics::describe(analytics::AnalyticsSignal::environmentReady()),
                                        analytics::describe(analytics::AnalyticsSignal::environmentReady())}));
}

TEST(SessionManagerHookTests, aFailedPhasePostsAnAppErrorByItsKind)
{
    struct Case {
        LoadPhase phase;
        std::optional<std::string> code;
    };
    const std::vector<Case> cases{
        {LoadPhase::failed({SessionLoadFailure::Kind::aafUnsupported, "AAF", std::nullopt}), "aaf_unsupported"},
        {LoadPhase::failed({SessionLoadFailure::Kind::generic, "Nope", "/S/A.ptx"}), "generic"},
        {LoadPhase::opening(), std::nullopt},
        {LoadPhase::idle(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.phase));
        // GIVEN observers of the load phase and of analytics
        QuietFixture f;
        RecordedSignals recorded;
        QSignalSpy changed(&f.manager, &SessionManager::loadPhaseChanged);

        // WHEN the phase is set
        f.manager.setLoadPhase(c.phase);

        // THEN observers hear of it, and only a failure posts its code
        EXPECT_EQ(changed.count(), 1);
        std::vector<std::string> expected;
        if (c.code) {
            expected.push_back(analytics::describe(analytics::AnalyticsSignal::appError("session_load", *c.code)));
        }
        EXPECT_EQ(recorded.sent, expected);
    }
}

TEST(SessionManagerLoadTests, cancelLoadWithNothingInFlightChangesNothing)
{
    // GIVEN a manager whose phase is `opening` but no open in flight
    QuietFixture f;
    f.manager.setLoadPhase(LoadPhase::opening());
    QSignalSpy changed(&f.manager, &SessionManager::loadPhaseChanged);
    sk::log::ScopedCapture capture;

    // WHEN the user cancels
    const bool cancelled = f.manager.cancelLoad();

    // THEN nothing was cancelled and nothing changed
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(f.manager.loadPhase(), LoadPhase::opening());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(categoryLines(capture.sink(), "ptsl").empty());
}

TEST(SessionManagerLoadTests, dismissLoadFailureLeavesOnlyAFailedPhase)
{
    const LoadPhase failed = LoadPhase::failed({SessionLoadFailure::Kind::generic, "Nope", "/S/A.ptx"});
    struct Case {
        LoadPhase before;
        LoadPhase after;
        int notifications;
    };
    const std::vector<Case> cases{
        {failed, LoadPhase::idle(), 1},
        {LoadPhase::opening(), LoadPhase::opening(), 0},
        {LoadPhase::idle(), LoadPhase::idle(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.before));
        // GIVEN the phase
        QuietFixture f;
        f.manager.setLoadPhase(c.before);
        QSignalSpy changed(&f.manager, &SessionManager::loadPhaseChanged);

        // WHEN the failure is dismissed
        f.manager.dismissLoadFailure();

        // THEN only a failure returned to idle
        EXPECT_EQ(f.manager.loadPhase(), c.after);
        EXPECT_EQ(changed.count(), c.notifications);
    }
}

TEST(SessionFileURLTests, aCreatingDestinationNamesTheFileInAFolderOfItsOwn)
{
    struct Case {
        ImportDestination destination;
        std::optional<std::filesystem::path> file;
    };
    const std::vector<Case> cases{
        {ImportDestination::newSession("Mix", "/Volumes/Work/Sessions"), "/Volumes/Work/Sessions/Mix/Mix.ptx"},
        {ImportDestination::fromTemplate("Music", "Band", "Song", "/Volumes/Work"), "/Volumes/Work/Song/Song.ptx"},
        {ImportDestination::templateFile("/T/Film.ptxt", "Reel 1", "/Volumes/Work"), "/Volumes/Work/Reel 1/Reel 1.ptx"},
        {ImportDestination::existingSession("/Volumes/Work/Old/Old.ptx"), std::nullopt},
        {ImportDestination::currentSession(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file->string() : "none");
        EXPECT_EQ(sessionFileURL(c.destination), c.file);
    }
}

} // namespace
