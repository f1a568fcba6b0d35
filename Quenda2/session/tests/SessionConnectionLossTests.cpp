// A lost connection to Pro Tools named as such: the readiness wait ends as soon as its reads
// keep losing their connection, and a job's read of the open session does not take a failed
// read for "no session". Also how a caller's stop reaches an open it waits for.

#include "SessionFakes.h"
#include "SessionTestSupport.h"

#include <Quenda2/session/SessionManager.h>

#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/transport/PTSLTransport.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda::test::connectionloss {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using ptk::PTSLError;

const fs::path song = "/sessions/Song/Song.ptx";
const std::string lostWhilePreparingSong = "The connection to Pro Tools was lost while \u201cSong.ptx\u201d was being "
                                           "prepared. Check Pro Tools, then try again.";
const std::string lostConnection = "The connection to Pro Tools was lost. Check Pro Tools, then try again.";
const std::string noSessionOpen = "No session is open in Pro Tools";

std::exception_ptr socketClosed()
{
    return std::make_exception_ptr(PTSLError::connectionFailed("Socket closed"));
}

TEST(LostPTSLConnection, OnlyAConnectionFailureTheTransportDidNotMeanAsPassingCounts)
{
    using Fault = PTSLError::Fault;
    struct Row {
        const char* name;
        std::exception_ptr failure;
        bool lost;
    };
    const std::vector<Row> rows{
        {"socket closed", socketClosed(), true},
        {"no answer in time", std::make_exception_ptr(PTSLError::connectionFailed("Deadline", Fault::deadlineExceeded)),
         true},
        {"stopped by its caller", std::make_exception_ptr(ptk::cancelledCallError()), false},
        {"too many waiting", std::make_exception_ptr(PTSLError::connectionFailed("busy", Fault::tooManyWaiters)),
         false},
        {"no transport", std::make_exception_ptr(PTSLError::notConnected()), false},
        {"no session", std::make_exception_ptr(PTSLError::noOpenSession("none")), false},
        {"not a PTSL error", std::make_exception_ptr(std::runtime_error("x")), false},
        {"none", nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isLostPTSLConnection(row.failure), row.lost);
    }
}

// ---- the readiness wait ----

TEST(ReadinessWaitOnALostConnection, EndsAtTheSecondLostReadWhileThePortAnswers)
{
    struct Row {
        const char* name;
        std::exception_ptr failure;
        bool listening;
        bool answersAgain; // Pro Tools answers, with Song open, from the second poll on
        std::string outcome;
        double givesUpAt; // the second of the wait's last poll
    };
    const std::vector<Row> rows{
        {"lost at every poll", socketClosed(), true, false, lostWhilePreparingSong, 1},
        {"lost once", socketClosed(), true, true, "ok", 1},
        // The port refusing is Pro Tools starting, or its service down: waited for to the deadline.
        {"port refusing", socketClosed(), false, false, lostWhilePreparingSong, 179},
        {"stopped calls", std::make_exception_ptr(ptk::cancelledCallError()), true, false,
         "Pro Tools didn't open 'Song.ptx' within 180s", 179},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN Pro Tools running, its reads failing
        SessionManagerWithProTools f;
        f.proTools.start();
        f.ptslListening = row.listening;
        f.repository.readError = row.failure;
        const sk::TaskHandle<void> wait = sk::TaskHandle<void>::start(
            [&f](std::stop_token stop) { return f.manager.waitForSession(song, nullptr, std::nullopt, {}, stop); });
        ASSERT_TRUE(f.time.waitForPendingSleeps(1));
        if (row.answersAgain) {
            f.repository.readError = nullptr;
            f.repository.session = sessionNamed("Song", song);
        }

        // WHEN time passes
        f.time.advance(200s);

        // THEN the wait ended with the outcome, at the poll given
        EXPECT_EQ(outcomeOf(wait), row.outcome);
        EXPECT_EQ(f.secondsAt(f.processChecks.back()), row.givesUpAt);
    }
}

TEST(ReadinessWaitOnALostConnection, AnOpenFailsWithTheLostConnectionAndShowsIt)
{
    // GIVEN Pro Tools running whose every read loses its connection
    SessionManagerWithProTools f;
    f.proTools.start();
    f.repository.readError = socketClosed();
    sk::log::ScopedCapture capture;

    // WHEN a session is opened
    const sk::TaskHandle<void> open =
        sk::TaskHandle<void>::start([&f](std::stop_token) { return f.manager.openSession(song); });
    ASSERT_TRUE(f.time.waitForPendingSleeps(1));
    f.time.advance(1s);

    // THEN it fails a second in, naming the lost connection, and the load shows that failure
    EXPECT_EQ(outcomeOf(open), lostWhilePreparingSong);
    ASSERT_TRUE(f.manager.loadPhase().failure());
    EXPECT_EQ(f.manager.loadPhase().failure()->message, lostWhilePreparingSong);
    EXPECT_EQ(openLines(capture).back(), "waitForSession: lost the PTSL connection while waiting for 'Song.ptx' "
                                         "(after 1s): Socket closed");
}

// ---- a job's read of the open session ----

TEST(JobReadOfTheOpenSession, AFailedReadIsALostConnectionNotAMissingSession)
{
    struct Reading {
        const char* name;
        bool throughProbe;
        SessionReading probed;      // through the probe
        std::exception_ptr failure; // through the repository
        std::string outcome;
    };
    const std::vector<Reading> readings{
        {"repository, connection lost", false, {}, socketClosed(), lostConnection},
        {"repository, no session",
         false,
         {},
         std::make_exception_ptr(PTSLError::noOpenSession(std::string(PTSLError::noOpenSessionMessage))),
         noSessionOpen},
        {"repository, stopped call", false, {}, std::make_exception_ptr(ptk::cancelledCallError()), noSessionOpen},
        {"probe, unreachable", true, SessionReading::proToolsUnreachable(), nullptr, lostConnection},
        {"probe, no session", true, SessionReading::noSession(), nullptr, noSessionOpen},
    };
    struct Step {
        const char* name;
        std::function<QCoro::Task<void>(SessionManager&)> run;
    };
    const std::vector<Step> steps{
        {"organise",
         [](SessionManager& manager) -> QCoro::Task<void> {
             // Named locals: the compiler mishandles temporaries that live across a suspension.
             MultiTrackImportData data;
             ImportProgressHandler progress;
             const std::optional<fs::path> sessionFile = song;
             co_await manager.runOrganize(std::move(data), std::move(progress), sessionFile);
         }},
        {"current-session destination",
         [](SessionManager& manager) -> QCoro::Task<void> {
             ImportDestination destination = ImportDestination::currentSession();
             const std::optional<std::vector<ImportPhase>> plan;
             ImportProgressHandler progress;
             co_await manager.prepareDestination(std::move(destination), plan, std::move(progress));
         }},
    };
    for (const Step& step : steps) {
        for (const Reading& reading : readings) {
            SCOPED_TRACE(std::string(step.name) + " / " + reading.name);
            // GIVEN Pro Tools, with Song open, whose read of it fails
            auto probe = std::make_shared<FakeSessionProbe>();
            probe->fallback = reading.probed;
            SessionManagerFixture f(std::nullopt, reading.throughProbe ? probe : nullptr);
            f.repository.session = sessionNamed("Song", song);
            f.repository.readError = reading.failure;
            const sk::MonotonicInstant begun = f.time.monotonicNow();

            // WHEN the job reads the open session THEN it fails at once with the reason
            const sk::TaskHandle<void> job =
                sk::TaskHandle<void>::start([&f, &step](std::stop_token) { return step.run(f.manager); });
            EXPECT_EQ(outcomeOf(job), reading.outcome);
            EXPECT_EQ(f.time.monotonicNow(), begun);
            EXPECT_TRUE(f.automation.calls.empty());
        }
    }
}

// ---- a caller's stop ----

TEST(OpenSessionStop, TheCallersStopCancelsTheOpenItWaitsForAndNothingShowsAsOpening)
{
    // GIVEN an open waiting for Pro Tools to report Song
    SessionManagerWithProTools f;
    f.proTools.start();
    std::stop_source job;
    const sk::TaskHandle<void> open = sk::TaskHandle<void>::start(
        [&f, &job](std::stop_token) { return f.manager.openSession(song, job.get_token()); });
    ASSERT_TRUE(f.time.waitForPendingSleeps(1));
    ASSERT_TRUE(f.manager.loadPhase().isOpening());
    const std::size_t polls = f.processChecks.size();

    // WHEN the job is stopped
    job.request_stop();

    // THEN the open ends cancelled without another poll, and nothing is opening any more
    EXPECT_EQ(outcomeOf(open), "cancelled");
    EXPECT_EQ(f.processChecks.size(), polls);
    EXPECT_TRUE(f.manager.loadPhase().isIdle());
    EXPECT_FALSE(f.manager.openInFlight().has_value());
}

TEST(OpenSessionStop, AStopAlreadyRequestedStartsNothing)
{
    SessionManagerWithProTools f;
    f.proTools.start();
    std::stop_source job;
    job.request_stop();

    const sk::TaskHandle<void> open = sk::TaskHandle<void>::start(
        [&f, &job](std::stop_token) { return f.manager.openSession(song, job.get_token()); });

    EXPECT_EQ(outcomeOf(open), "cancelled");
    EXPECT_TRUE(f.repository.calls.empty());
    EXPECT_TRUE(f.manager.loadPhase().isIdle());
}

} // namespace
} // namespace quenda::test::connectionloss
