#include "SessionFakes.h"
#include "SessionTestSupport.h"

#include <Quenda2/platform/HangSentinel.h>
#include <Quenda2/session/SessionManager.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/logging/Logger.h>

#include <TestSupport/Async.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using quenda::CoreError;
using quenda::ImportPhase;
using quenda::ImportProgress;
using quenda::SessionManager;
using namespace quenda::test;

const fs::path mix = "/sessions/Mix/Mix.ptx";

std::vector<double> secondsOf(const SessionManagerWithProTools& f, const std::vector<sk::MonotonicInstant>& times)
{
    std::vector<double> seconds;
    for (const sk::MonotonicInstant time : times) {
        seconds.push_back(f.secondsAt(time));
    }
    return seconds;
}

// ---- launching ----

const std::string stillNotRunning =
    "openSession: Pro Tools still isn't running 8s after the launch request \u2014 it may be stuck quitting, or the "
    "launch was satisfied by an instance that is going away";

TEST(ProToolsLaunch, AProcessThatNeverAppearsIsAwaitedThirtyTwoPausesOfAQuarterSecond)
{
    // GIVEN Pro Tools installed, whose process does not come up
    SessionManagerWithProTools f;
    sk::log::ScopedCapture capture;

    // WHEN it is launched without a document
    const auto launch = sk::TaskHandle<bool>::start([&f](std::stop_token) { return f.manager.launchProTools({}); });
    int pauses = 0;
    while (!launch.isFinished() && f.time.waitForPendingSleeps(1)) {
        f.time.advance(250ms);
        ++pauses;
    }

    // THEN it was started in the background, waited 8 s and answered false
    EXPECT_FALSE(runTask(launch.value()));
    EXPECT_EQ(pauses, 32);
    EXPECT_EQ(f.secondsAt(f.time.monotonicNow()), 8.0);
    ASSERT_EQ(f.proTools.launches.size(), 1u);
    EXPECT_FALSE(f.proTools.launches[0].activates);
    EXPECT_EQ(f.proTools.launches[0].document, std::nullopt);
    EXPECT_EQ(openLines(capture), (std::vector<std::string>{
                                      "openSession: asked Pro Tools to open '(no session)' \u2192 pid 0, "
                                      "terminated=false",
                                      stillNotRunning,
                                  }));
}

TEST(ProToolsLaunch, AProcessFoundAtTheFifthCheckEndsTheWaitAtOnce)
{
    // GIVEN a launch with a document whose process is missing at the first four checks
    SessionManagerWithProTools f;
    sk::log::ScopedCapture capture;
    const auto launch = sk::TaskHandle<bool>::start([&f](std::stop_token) { return f.manager.launchProTools(mix); });
    for (int pause = 1; pause <= 3; ++pause) {
        ASSERT_TRUE(f.time.waitForPendingSleeps(1));
        f.time.advance(250ms);
    }
    ASSERT_TRUE(f.time.waitForPendingSleeps(1));

    // WHEN the process is there at the fifth check
    f.proTools.start();
    f.time.advance(250ms);

    // THEN the launch answers true after one second, in front and with the document
    EXPECT_TRUE(runTask(launch.value()));
    EXPECT_EQ(f.secondsAt(f.time.monotonicNow()), 1.0);
    EXPECT_EQ(f.time.pendingSleepCount(), 0u);
    ASSERT_EQ(f.proTools.launches.size(), 1u);
    EXPECT_TRUE(f.proTools.launches[0].activates);
    EXPECT_EQ(f.proTools.launches[0].document, mix);
    EXPECT_FALSE(std::ranges::count(openLines(capture), stillNotRunning));
}

TEST(ProToolsLaunch, ALaunchThatCannotStartAnswersFalseWithItsLine)
{
    struct Row {
        std::string name;
        bool installed;
        std::optional<std::string> launchError;
        std::string line;
    };
    const std::vector<Row> rows{
        {"not installed", false, std::nullopt,
         "openSession: Pro Tools isn't installed \u2014 can't launch it to open the session"},
        {"refused", true, "The application is damaged.",
         "openSession: failed to launch Pro Tools: The application is damaged."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN Pro Tools missing or refusing to start
        SessionManagerWithProTools f;
        if (!row.installed) {
            f.proTools.uninstall();
        }
        f.proTools.launchError = row.launchError;
        sk::log::ScopedCapture capture;
        // WHEN it is launched THEN the answer is false at once, with the case's line
        EXPECT_FALSE(runTask(f.manager.launchProTools(mix)));
        EXPECT_EQ(openLines(capture), std::vector<std::string>{row.line});
        EXPECT_EQ(f.secondsAt(f.time.monotonicNow()), 0.0);
    }
}

TEST(ProToolsLaunch, ACancelledLaunchRunsItsRemainingChecksWithoutPausing)
{
    // GIVEN a launch waiting for a process that never comes
    SessionManagerWithProTools f;
    sk::log::ScopedCapture capture;
    std::stop_source stop;
    const auto launch = sk::TaskHandle<bool>::start(
        [&f, &stop](std::stop_token) { return f.manager.launchProTools(mix, stop.get_token()); });
    ASSERT_TRUE(f.time.waitForPendingSleeps(1));

    // WHEN it is cancelled
    stop.request_stop();

    // THEN the checks end without time passing, as a launch that found no process
    EXPECT_FALSE(runTask(launch.value()));
    EXPECT_EQ(f.secondsAt(f.time.monotonicNow()), 0.0);
    EXPECT_EQ(openLines(capture).back(), stillNotRunning);
}

// ---- the readiness wait ----

struct WaitRun {
    explicit WaitRun(SessionManagerWithProTools& f, std::optional<std::string> label = std::nullopt,
                     std::optional<std::vector<ImportPhase>> plan = std::nullopt, std::exception_ptr deferred = nullptr)
    {
        std::optional<SessionManager::WaitProgress> progress;
        if (plan) {
            progress = SessionManager::WaitProgress{*plan, [this](const ImportProgress& p) { reports.push_back(p); }};
        }
        task = sk::TaskHandle<void>::start([&f, label, progress, deferred](std::stop_token stop) {
            return f.manager.waitForSession(mix, deferred, label, progress, stop);
        });
    }
    std::vector<ImportProgress> reports;
    sk::TaskHandle<void> task;
};

TEST(ReadinessWait, PollsBackOffToFourSecondsAndEndAsSoonAsTheFileIsOpen)
{
    // GIVEN Pro Tools running with another session open
    SessionManagerWithProTools f;
    f.proTools.start();
    f.repository.session = sessionNamed("Other", "/sessions/Other/Other.ptx");
    int published = 0;
    QObject::connect(&f.manager, &SessionManager::currentSessionChanged, [&] { ++published; });
    const std::uint64_t earlierRead = f.manager.takeTicket();
    sk::log::ScopedCapture capture;
    WaitRun wait(f);

    // WHEN Pro Tools reports Mix between the polls at 7 s and 11 s
    f.time.advance(8s);
    f.repository.session = sessionNamed("Mix", mix);
    f.time.advance(60s);

    // THEN the polls came at 0, 1, 3, 7 and 11 s, and Mix was published once, with a newer ticket
    EXPECT_EQ(outcomeOf(wait.task), "ok");
    EXPECT_EQ(secondsOf(f, f.processChecks), (std::vector<double>{0, 1, 3, 7, 11}));
    EXPECT_EQ(published, 1);
    ASSERT_TRUE(f.manager.currentSession().has_value());
    EXPECT_EQ(f.manager.currentSession()->name, "Mix");
    EXPECT_FALSE(f.manager.publishReading(std::nullopt, earlierRead));
    EXPECT_EQ(openLines(capture), std::vector<std::string>{"waitForSession: 'Mix.ptx' became readable after 11s"});
}

TEST(ReadinessWait, TheSameDialogAtTwoProbesEndsTheWaitAndANewOneLetsItGoOn)
{
    struct Row {
        std::string name;
        std::string secondDialog;
        std::string outcome;
    };
    const std::vector<Row> rows{
        {"same", "Save changes?",
         "Pro Tools is showing a dialog \u2014 \u201cSave changes?\u201d. Answer it in Pro Tools, then try again."},
        {"different", "Missing files", "ok"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN an import's wait while Pro Tools shows a dialog at the first probe
        QTemporaryDir logs;
        SessionManagerWithProTools f(logs.path().toStdString());
        f.proTools.start();
        f.dialog = "Save changes?";
        sk::log::ScopedCapture capture;
        WaitRun wait(f, "Opening \u201cMix\u201d", std::vector<ImportPhase>{ImportPhase::preparingSession});

        // WHEN the next probe, 11 s later, finds the dialog shown then
        f.time.advance(8s);
        f.dialog = row.secondDialog;
        f.time.advance(4s);
        if (row.outcome == "ok") {
            f.repository.session = sessionNamed("Mix", mix);
            f.time.advance(4s);
        }

        // THEN the same text ends the wait with the dialog message; a new one shows in the progress
        EXPECT_EQ(outcomeOf(wait.task), row.outcome);
        if (row.outcome != "ok") {
            EXPECT_EQ(openLines(capture).back(), "waitForSession: Pro Tools is stuck on a dialog while opening "
                                                 "'Mix.ptx' \u2014 'Save changes?' (after 11s)");
        } else {
            const std::string detail =
                "Opening \u201cMix\u201d\u2026 11s \u2014 Pro Tools is asking: \u201cMissing files\u201d";
            ASSERT_GE(wait.reports.size(), 5u);
            EXPECT_EQ(wait.reports[4], (ImportProgress{{ImportPhase::preparingSession}, 0, detail, 0, 0}));
            EXPECT_EQ(wait.reports[0].detail,
                      "Opening \u201cMix\u201d\u2026 0s \u2014 Pro Tools is asking: \u201cSave changes?\u201d");
            const auto marker = quenda::HangSentinel::readImportPhase(logs.path().toStdString());
            ASSERT_TRUE(marker.has_value());
            EXPECT_TRUE(marker->ends_with(" | preparingSession | " + detail)) << *marker;
        }
    }
}

TEST(ReadinessWait, TheProcessMustBeMissingAtTwoPollsInARow)
{
    struct Row {
        std::string name;
        bool comesBack;
        std::string outcome;
    };
    const std::vector<Row> rows{
        {"missing once", true, "ok"},
        {"missing twice", false, "Pro Tools quit before \u201cMix\u201d was ready. Reopen Pro Tools and try again."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN Pro Tools gone at the first poll
        SessionManagerWithProTools f;
        sk::log::ScopedCapture capture;
        WaitRun wait(f);
        ASSERT_TRUE(f.time.waitForPendingSleeps(1));

        // WHEN it is back at the next poll with Mix open, or still gone
        if (row.comesBack) {
            f.proTools.start();
            f.repository.session = sessionNamed("Mix", mix);
        }
        f.time.advance(1s);

        // THEN one miss lets the wait go on; two end it naming the session without extension
        EXPECT_EQ(outcomeOf(wait.task), row.outcome);
        if (!row.comesBack) {
            EXPECT_EQ(openLines(capture), std::vector<std::string>{
                                              "waitForSession: Pro Tools quit while waiting for 'Mix.ptx' (after 1s)"});
        }
    }
}

TEST(ReadinessWait, TheDeadlineGivesUpWithTheLoadErrorText)
{
    struct Row {
        std::string name;
        bool listening;
        std::exception_ptr deferred;
        std::string outcome;
    };
    const std::vector<Row> rows{
        {"listening", true, nullptr, "Pro Tools didn't open 'Mix.ptx' within 180s"},
        {"not listening", false, nullptr,
         "The connection to Pro Tools was lost while \u201cMix.ptx\u201d was being prepared. Check Pro Tools, then "
         "try again."},
        {"deferred error", true, std::make_exception_ptr(ptk::PTSLError::timeout("Pro Tools took too long.")),
         "Pro Tools took too long."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN Pro Tools running but never opening Mix
        SessionManagerWithProTools f;
        f.proTools.start();
        f.ptslListening = row.listening;
        sk::log::ScopedCapture capture;
        WaitRun wait(f, std::nullopt, std::nullopt, row.deferred);

        // WHEN 180 s pass
        f.time.advance(200s);

        // THEN the wait gave up at the first poll past the deadline, with the text
        EXPECT_EQ(outcomeOf(wait.task), row.outcome);
        EXPECT_EQ(f.secondsAt(f.processChecks.back()), 179.0);
        EXPECT_EQ(openLines(capture),
                  std::vector<std::string>{"waitForSession: 'Mix.ptx' didn't become readable within 180s "
                                           "(PTSL listening at give-up: "
                                           + std::string(row.listening ? "true" : "false") + ")"});
    }
}

TEST(ReadinessWait, ACancelledWaitThrowsCancellationAndPollsNoMore)
{
    // GIVEN a wait in its pause
    SessionManagerWithProTools f;
    f.proTools.start();
    WaitRun wait(f);
    ASSERT_TRUE(f.time.waitForPendingSleeps(1));

    // WHEN its task is cancelled THEN it ends cancelled without another poll
    wait.task.cancel();
    EXPECT_EQ(outcomeOf(wait.task), "cancelled");
    EXPECT_EQ(f.processChecks.size(), 1u);
    EXPECT_FALSE(f.manager.loadPhase().failure());
}

TEST(ReadinessWait, WithoutLabelProgressOrAPlannedSessionStepNothingIsReported)
{
    struct Row {
        std::string name;
        std::optional<std::string> label;
        std::optional<std::vector<ImportPhase>> plan;
    };
    const std::vector<Row> rows{
        {"no label", std::nullopt, std::vector<ImportPhase>{ImportPhase::preparingSession}},
        {"no progress", "Opening \u201cMix\u201d", std::nullopt},
        {"no session step", "Opening \u201cMix\u201d", std::vector<ImportPhase>{ImportPhase::importingTracks}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN a wait that polls a few times before Mix opens
        QTemporaryDir logs;
        SessionManagerWithProTools f(logs.path().toStdString());
        f.proTools.start();
        WaitRun wait(f, row.label, row.plan);
        f.time.advance(4s);
        f.repository.session = sessionNamed("Mix", mix);
        f.time.advance(4s);

        // THEN it ended without a report or a hang-report marker
        EXPECT_EQ(outcomeOf(wait.task), "ok");
        EXPECT_TRUE(wait.reports.empty());
        EXPECT_FALSE(fs::exists(fs::path(logs.path().toStdString()) / quenda::HangSentinel::importPhaseFileName));
    }
}

// ---- the give-up text ----

TEST(LoadErrorMessage, WordsEachKindOfFailure)
{
    struct Row {
        std::string name;
        std::exception_ptr error;
        bool listening;
        std::string text;
    };
    const std::vector<Row> rows{
        {"connection failed", std::make_exception_ptr(ptk::PTSLError::connectionFailed("No connection.")), true,
         "No connection."},
        {"cancelled call",
         std::make_exception_ptr(ptk::PTSLError::connectionFailed("CANCELLED", ptk::PTSLError::Fault::cancelled)), true,
         "The connection to Pro Tools was closed before Pro Tools answered."},
        {"time-out", std::make_exception_ptr(ptk::PTSLError::timeout("Too slow.")), true, "Too slow."},
        {"command failed", std::make_exception_ptr(ptk::PTSLError::commandFailed("Refused.")), false, "Refused."},
        {"version mismatch", std::make_exception_ptr(ptk::PTSLError::protocolVersionMismatch("Too old.")), true,
         "Too old."},
        {"no open session",
         std::make_exception_ptr(ptk::PTSLError::noOpenSession(std::string(ptk::PTSLError::noOpenSessionMessage))),
         true, std::string(ptk::PTSLError::noOpenSessionMessage)},
        {"not connected", std::make_exception_ptr(ptk::PTSLError::notConnected()), true, "Pro Tools is not reachable."},
        {"core error", std::make_exception_ptr(CoreError::invalidState("Choose a folder.")), true, "Choose a folder."},
        {"other error", std::make_exception_ptr(std::runtime_error("Disk full.")), true, "Disk full."},
        {"no error, listening", nullptr, true, "Pro Tools didn't open 'Song.ptx' within 180s"},
        {"no error, not listening", nullptr, false,
         "The connection to Pro Tools was lost while \u201cSong.ptx\u201d was being prepared. Check Pro Tools, "
         "then try again."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CoreError error = SessionManager::loadErrorMessage("Song.ptx", row.error, row.listening, 180);
        EXPECT_EQ(error, CoreError::automationFailed(row.text));
    }
}

} // namespace
