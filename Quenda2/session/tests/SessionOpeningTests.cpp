#include "SessionFakes.h"
#include "SessionTestSupport.h"

#include <Quenda2/session/SessionManager.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/logging/Logger.h>

#include <TestSupport/Async.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenda {

// Reaches the internal steps of an open that no public request can put side by side.
struct SessionManagerTestAccess {
    static QCoro::Task<void> launchAndOpen(SessionManager& manager, std::filesystem::path url)
    {
        return manager.launchAndOpen(std::move(url), {});
    }
    static SessionLoadFailure loadFailure(SessionManager& manager, std::exception_ptr error,
                                          const std::filesystem::path& url)
    {
        return manager.loadFailure(std::move(error), url);
    }
};

} // namespace quenda

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using quenda::LoadPhase;
using quenda::SessionLoadFailure;
using quenda::SessionManager;
using quenda::SessionManagerTestAccess;
using namespace quenda::test;

constexpr const char* openDidNotStart =
    "Pro Tools didn\u2019t start. If it is still quitting, wait for it to close, then open the session again.";
constexpr const char* openAafMessage =
    "This session\u2019s audio comes from an AAF import, which Quenda can\u2019t read through Pro Tools yet. "
    "Consolidate the clips into the session\u2019s Audio Files, then organize it again.";

sk::TaskHandle<void> startOpen(SessionManager& manager, fs::path url)
{
    return sk::TaskHandle<void>::start([&manager, url](std::stop_token) { return manager.openSession(url); });
}

struct PhaseLog {
    explicit PhaseLog(SessionManager& manager)
    {
        QObject::connect(&manager, &SessionManager::loadPhaseChanged, &manager,
                         [this, &manager] { phases.push_back(quenda::describe(manager.loadPhase())); });
    }
    std::vector<std::string> phases;
};

std::size_t openRequests(const quenda::test::FakeSessionInfoRepository& repository)
{
    return callsStartingWith(repository.calls, "openSession ").size();
}

TEST(SessionOpening, TwoRequestsForOneFileThroughALinkShareOneAttemptAndItsOutcome)
{
    struct Row {
        std::string name;
        bool proToolsQuits;
        std::string outcome;
    };
    const std::vector<Row> rows{
        {"readable", false, "ok"},
        {"Pro Tools quits", true, "Pro Tools quit before \u201cMix\u201d was ready. Reopen Pro Tools and try again."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN Pro Tools running with another session open, and a link to Mix.ptx
        SessionFiles folder;
        const fs::path mix = folder.file("Mix.ptx");
        const fs::path link = folder.link("Link.ptx", mix);
        SessionManagerWithProTools f;
        f.proTools.start();
        f.repository.session = sessionNamed("Other", folder.file("Other.ptx"));
        sk::log::ScopedCapture capture;

        // WHEN the file is asked for, then again through the link
        const auto first = startOpen(f.manager, mix);
        const auto second = startOpen(f.manager, link);
        ASSERT_TRUE(f.time.waitForPendingSleeps(1));
        if (row.proToolsQuits) {
            f.proTools.quit();
        } else {
            f.repository.session = sessionNamed("Mix", mix);
        }
        f.time.advance(3s);

        // THEN one attempt ran, the second request joined it, and both got its outcome
        EXPECT_EQ(outcomeOf(first), row.outcome);
        EXPECT_EQ(outcomeOf(second), row.outcome);
        EXPECT_EQ(f.manager.loadAttempt(), 1);
        EXPECT_EQ(openRequests(f.repository), 1u);
        EXPECT_TRUE(
            contains(openLines(capture), "openSession: 'Link.ptx' is already opening \u2014 joining that open"));
        EXPECT_FALSE(f.manager.openInFlight().has_value());
    }
}

TEST(SessionOpening, ARequestForAnotherFileSupersedesTheOpenUnderWay)
{
    // GIVEN an open of A waiting for Pro Tools
    SessionFiles folder;
    const fs::path a = folder.file("A.ptx");
    const fs::path b = folder.file("B.ptx");
    SessionManagerWithProTools f;
    f.proTools.start();
    f.repository.session = sessionNamed("Other", folder.file("Other.ptx"));
    PhaseLog log(f.manager);
    sk::log::ScopedCapture capture;
    const auto openA = startOpen(f.manager, a);
    ASSERT_TRUE(f.time.waitForPendingSleeps(1));

    // WHEN B is asked for, and later becomes Pro Tools' session
    const auto openB = startOpen(f.manager, b);
    ASSERT_TRUE(f.time.waitForPendingSleeps(1));
    f.repository.session = sessionNamed("B", b);
    f.time.advance(1s);

    // THEN A ended cancelled without publishing; B's attempt published its own phases
    EXPECT_EQ(outcomeOf(openA), "cancelled");
    EXPECT_EQ(outcomeOf(openB), "ok");
    EXPECT_EQ(log.phases, (std::vector<std::string>{"opening", "opening", "idle"}));
    EXPECT_EQ(f.manager.loadAttempt(), 2);
    EXPECT_EQ(f.manager.lastAttemptedSessionURL(), b);
    ASSERT_TRUE(f.manager.currentSession().has_value());
    EXPECT_EQ(f.manager.currentSession()->name, "B");
    const auto lines = openLines(capture);
    EXPECT_TRUE(contains(lines, "openSession: superseding the open of 'A.ptx' with 'B.ptx'"));
    EXPECT_EQ(f.repository.calls.front(), "openSession " + a.string());
    EXPECT_EQ(openRequests(f.repository), 2u);
}

TEST(SessionOpening, AnOpenSupersededWhileItsLaunchWaitsFailsAsAFailedLaunch)
{
    // GIVEN Pro Tools installed but not running, and an open of A waiting for its process
    SessionFiles folder;
    const fs::path a = folder.file("A.ptx");
    const fs::path b = folder.file("B.ptx");
    SessionManagerWithProTools f;
    PhaseLog log(f.manager);
    sk::log::ScopedCapture capture;
    const auto openA = startOpen(f.manager, a);
    ASSERT_TRUE(f.time.waitForPendingSleeps(1));

    // WHEN B is asked for
    const auto openB = startOpen(f.manager, b);
    ASSERT_TRUE(f.time.waitForPendingSleeps(1));

    // THEN A ran its remaining checks without pausing and failed as a launch that found nothing
    EXPECT_EQ(outcomeOf(openA), openDidNotStart);
    EXPECT_EQ(f.secondsAt(f.time.monotonicNow()), 0.0);
    EXPECT_TRUE(contains(openLines(capture),
                         "openSession: Pro Tools still isn't running 8s after the launch request \u2014 it may be "
                         "stuck quitting, or the launch was satisfied by an instance that is going away"));
    EXPECT_EQ(log.phases,
              (std::vector<std::string>{"opening", std::string("failed(") + openDidNotStart + ")", "opening"}));

    // AND B's own launch goes on and finishes its open
    f.proTools.start();
    f.repository.session = sessionNamed("B", b);
    f.time.advance(250ms);
    EXPECT_EQ(outcomeOf(openB), "ok");
    EXPECT_TRUE(f.manager.loadPhase().isIdle());
    ASSERT_EQ(f.proTools.launches.size(), 2u);
    EXPECT_EQ(f.proTools.launches[1].document, b);
}

TEST(SessionOpening, AnOlderAttemptThatEndsLaterPublishesNothing)
{
    // GIVEN two attempts waiting side by side, A older than B
    SessionFiles folder;
    const fs::path a = folder.file("A.ptx");
    const fs::path b = folder.file("B.ptx");
    SessionManagerWithProTools f;
    f.proTools.start();
    PhaseLog log(f.manager);
    sk::log::ScopedCapture capture;
    const auto older = sk::TaskHandle<void>::start(
        [&f, a](std::stop_token) { return SessionManagerTestAccess::launchAndOpen(f.manager, a); });
    const auto newer = sk::TaskHandle<void>::start(
        [&f, b](std::stop_token) { return SessionManagerTestAccess::launchAndOpen(f.manager, b); });
    ASSERT_TRUE(f.time.waitForPendingSleeps(2));

    // WHEN A becomes readable first
    f.repository.session = sessionNamed("A", a);
    f.time.advance(1s);

    // THEN A's idle is dropped with the debug line, and the phase stays B's
    EXPECT_EQ(outcomeOf(older), "ok");
    EXPECT_FALSE(newer.isFinished());
    EXPECT_TRUE(f.manager.loadPhase().isOpening());
    EXPECT_TRUE(contains(openLines(capture), "openSession: dropping a stale phase from attempt 1 (current: 2)"));

    // AND B publishes once its session is readable
    f.repository.session = sessionNamed("B", b);
    f.time.advance(2s);
    EXPECT_EQ(outcomeOf(newer), "ok");
    EXPECT_EQ(log.phases, (std::vector<std::string>{"opening", "opening", "idle"}));
}

TEST(SessionOpening, AnOpenWhenProToolsIsNotInstalledFailsAndCanBeRetried)
{
    // GIVEN no Pro Tools running, and none installed
    SessionFiles folder;
    const fs::path mix = folder.file("Mix.ptx");
    SessionManagerWithProTools f;
    f.proTools.uninstall();
    PhaseLog log(f.manager);
    sk::log::ScopedCapture capture;

    // WHEN the session is opened
    EXPECT_EQ(outcomeOf(startOpen(f.manager, mix)), openDidNotStart);

    // THEN the launch's lines are logged and a retryable failure is published
    EXPECT_EQ(openLines(capture),
              (std::vector<std::string>{
                  "openSession: Pro Tools isn't running \u2014 launching it with 'Mix.ptx'",
                  "openSession: Pro Tools isn't installed \u2014 can't launch it to open the session",
              }));
    EXPECT_EQ(log.phases, (std::vector<std::string>{"opening", std::string("failed(") + openDidNotStart + ")"}));
    EXPECT_EQ(f.manager.loadPhase().failure()->kind, SessionLoadFailure::Kind::generic);
    EXPECT_EQ(f.manager.failedSessionURL(), mix);

    // WHEN the user retries THEN the phase returns to idle and the file comes back, once
    EXPECT_EQ(f.manager.retryLastOpen(), mix);
    EXPECT_TRUE(f.manager.loadPhase().isIdle());
    EXPECT_EQ(f.manager.retryLastOpen(), std::nullopt);
    EXPECT_TRUE(f.proTools.launches.empty());
}

TEST(SessionOpening, OnlyAGenericFailureWithItsFileCanBeRetried)
{
    SessionManagerWithProTools f;
    const fs::path mix = "/sessions/Mix/Mix.ptx";
    // The failure of an AAF-backed session, worded for the user
    const SessionLoadFailure aaf =
        SessionManagerTestAccess::loadFailure(f.manager, std::make_exception_ptr(ptk::SessionContentError()), mix);
    EXPECT_EQ(aaf, (SessionLoadFailure{SessionLoadFailure::Kind::aafUnsupported, openAafMessage, mix}));

    struct Row {
        std::string name;
        LoadPhase phase;
        std::optional<fs::path> retried;
    };
    const std::vector<Row> rows{
        {"idle", LoadPhase::idle(), std::nullopt},
        {"opening", LoadPhase::opening(), std::nullopt},
        {"aaf", LoadPhase::failed(aaf), std::nullopt},
        {"generic without a file",
         LoadPhase::failed({SessionLoadFailure::Kind::generic, "Pro Tools is not reachable.", std::nullopt}),
         std::nullopt},
        {"generic", LoadPhase::failed({SessionLoadFailure::Kind::generic, "Pro Tools is not reachable.", mix}), mix},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN the phase WHEN the user retries
        f.manager.setLoadPhase(row.phase);
        EXPECT_EQ(f.manager.failedSessionURL(), row.retried);
        const auto retried = f.manager.retryLastOpen();
        // THEN only a retryable failure gives its file back and turns idle; others stay as they were
        EXPECT_EQ(retried, row.retried);
        EXPECT_EQ(f.manager.loadPhase(), row.retried ? LoadPhase::idle() : row.phase);
    }
}

TEST(SessionOpening, AFailingOpenRequestDefersToTheReadinessWait)
{
    struct Row {
        std::string name;
        bool becomesReadable;
        std::string outcome;
    };
    const std::vector<Row> rows{
        {"readable later", true, "ok"},
        {"stuck on a dialog", false,
         "Pro Tools is showing a dialog \u2014 \u201cSave changes?\u201d. Answer it in Pro Tools, then try again."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN Pro Tools running and refusing the open request
        SessionFiles folder;
        const fs::path mix = folder.file("Mix.ptx");
        SessionManagerWithProTools f;
        f.proTools.start();
        f.repository.openError = std::make_exception_ptr(ptk::PTSLError::commandFailed("Pro Tools is busy."));
        if (!row.becomesReadable) {
            f.dialog = "Save changes?";
        }
        sk::log::ScopedCapture capture;

        // WHEN the session is opened and Pro Tools opens it all the same (or sits on a dialog)
        const auto open = startOpen(f.manager, mix);
        ASSERT_TRUE(f.time.waitForPendingSleeps(1));
        if (row.becomesReadable) {
            f.repository.session = sessionNamed("Mix", mix);
        }
        f.time.advance(12s);

        // THEN the refusal is only logged: the wait decided
        EXPECT_EQ(outcomeOf(open), row.outcome);
        EXPECT_EQ(openLines(capture).front(),
                  "openSession: open returned 'Pro Tools is busy.' \u2014 deferring to the readiness poll");
        EXPECT_EQ(f.manager.loadPhase().isIdle(), row.becomesReadable);
    }
}

TEST(SessionOpening, WithoutProToolsRunningTheOpenLaunchesItWithTheDocumentAndPublishesOnce)
{
    // GIVEN Pro Tools installed but not running; once started it has the file open
    SessionFiles folder;
    const fs::path mix = folder.file("Mix.ptx");
    SessionManagerWithProTools f;
    f.proTools.startsOnLaunch = true;
    f.repository.session = sessionNamed("Mix", mix);
    PhaseLog log(f.manager);
    int published = 0;
    QObject::connect(&f.manager, &SessionManager::currentSessionChanged, [&] { ++published; });
    sk::log::ScopedCapture capture;

    // WHEN the session is opened
    EXPECT_EQ(outcomeOf(startOpen(f.manager, mix)), "ok");

    // THEN Pro Tools was launched in front with the document, and the session published once
    ASSERT_EQ(f.proTools.launches.size(), 1u);
    EXPECT_TRUE(f.proTools.launches[0].activates);
    EXPECT_EQ(f.proTools.launches[0].document, mix);
    EXPECT_EQ(openRequests(f.repository), 0u);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(log.phases, (std::vector<std::string>{"opening", "idle"}));
    EXPECT_EQ(openLines(capture),
              (std::vector<std::string>{
                  "openSession: Pro Tools isn't running \u2014 launching it with 'Mix.ptx'",
                  "openSession: asked Pro Tools to open 'Mix.ptx' \u2192 pid 4242, terminated=false",
                  "waitForSession: 'Mix.ptx' became readable after 0s",
              }));
}

TEST(SessionOpening, TheTrackBaselineSurvivesOnlyAnOpenOfItsOwnSession)
{
    SessionFiles folder;
    const fs::path mix = folder.file("Mix.ptx");
    const fs::path link = folder.link("Link.ptx", mix);
    const fs::path other = folder.file("Other.ptx");
    const std::vector<std::string> names{"Kick", "Snare"};
    SessionManagerWithProTools f;
    f.proTools.start();

    // GIVEN no current session WHEN tracks are recorded THEN they are kept without a session
    f.manager.recordLoadedTracks(names, {});
    EXPECT_EQ(f.manager.loadedAudioTrackNames(), names);
    EXPECT_EQ(f.manager.loadedTracksSessionPath(), std::nullopt);
    EXPECT_EQ(f.manager.currentSessionPath(), std::nullopt);

    // GIVEN Mix open as Pro Tools reported it, through the link
    f.manager.setCurrentSession(sessionNamed("Mix", link));
    f.manager.recordLoadedTracks(names, {});
    EXPECT_EQ(f.manager.loadedTracksSessionPath(), mix);
    EXPECT_EQ(f.manager.currentSessionPath(), link.string());

    // WHEN Mix is opened again THEN the baseline stays
    f.repository.session = sessionNamed("Mix", mix);
    EXPECT_EQ(outcomeOf(startOpen(f.manager, mix)), "ok");
    EXPECT_EQ(f.manager.loadedAudioTrackNames(), names);
    EXPECT_EQ(f.manager.loadedTracksSessionPath(), mix);

    // WHEN another session is opened THEN the baseline is emptied
    f.repository.session = sessionNamed("Other", other);
    EXPECT_EQ(outcomeOf(startOpen(f.manager, other)), "ok");
    EXPECT_TRUE(f.manager.loadedAudioTrackNames().empty());
    EXPECT_TRUE(f.manager.loadedStereoPairs().empty());
    EXPECT_EQ(f.manager.loadedTracksSessionPath(), std::nullopt);
}

} // namespace

TEST(SessionOpening, WhileAnOpenIsInFlightTheSafetyPollWaitsAndCancelLoadEndsTheOpen)
{
    // GIVEN an open of Mix waiting for Pro Tools, which shows another session, and a shown
    // session the safety poll would otherwise clear after two misses
    SessionFiles folder;
    const fs::path mix = folder.file("Mix.ptx");
    SessionManagerWithProTools f;
    f.manager.setCurrentSession(sessionNamed("Shown", folder.file("Shown.ptx")));
    f.repository.session = sessionNamed("Other", folder.file("Other.ptx"));
    f.proTools.start();
    sk::log::ScopedCapture capture;
    const auto open = startOpen(f.manager, mix);
    ASSERT_TRUE(f.time.waitForPendingSleeps(1));
    ASSERT_TRUE(f.manager.openInFlight().has_value());

    // WHEN two safety-poll ticks run with Pro Tools gone, then the user cancels the load
    f.proTools.quit();
    const std::size_t checksBefore = f.processChecks.size();
    runTask(f.manager.safetyPollTick());
    runTask(f.manager.safetyPollTick());
    const bool cancelled = f.manager.cancelLoad();

    // THEN the ticks looked at nothing and changed nothing; the open ended cancelled, idle
    EXPECT_EQ(f.processChecks.size(), checksBefore);
    EXPECT_EQ(f.manager.processMissStreak(), 0);
    ASSERT_TRUE(f.manager.currentSession().has_value());
    EXPECT_EQ(f.manager.currentSession()->name, "Shown");
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(f.manager.loadPhase().isIdle());
    EXPECT_EQ(outcomeOf(open), "cancelled");
    EXPECT_TRUE(f.manager.loadPhase().isIdle());
    EXPECT_FALSE(f.manager.openInFlight().has_value());
    EXPECT_TRUE(contains(capture.lines("com.velto.Quenda2"), "cancelLoad: user cancelled the open of 'Mix.ptx'"));
}
