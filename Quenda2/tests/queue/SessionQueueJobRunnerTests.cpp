#include "SessionQueueJobRunnerWorld.h"

#include <Quenda2/model/CoreError.h>
#include <Quenda2/platform/HangSentinel.h>
#include <Quenda2/queue/QueueJobInterruption.h>
#include <Quenda2/queue/SessionQueueJobRunner.h>
#include <Quenda2/session/RouteResolution.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>

#include <QObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quenda::ImportDestination;
using quenda::ImportJobPayload;
using quenda::QueueJob;
using quenda::QueueJobInterruption;
using quenda::SessionManager;
using quenda::SessionQueueJobRunner;
using quenda::SessionTarget;
using namespace quenda::test;

TEST(SessionQueueJobRunnerTarget, EachKindOfJobBelongsToItsSessionOrToNone)
{
    struct Row {
        std::string name;
        QueueJob job;
        std::optional<SessionTarget> target;
    };
    const fs::path mix = "/Sessions/Mix/Mix.ptx";
    const std::vector<Row> rows{
        {"export with a session", exportJob(mix, "Mix (edited)"), SessionTarget{mix, "Mix (edited)", "exports"}},
        {"export without a session", exportJob(std::nullopt), std::nullopt},
        {"organise with a session", importJob(ImportDestination::currentSession(), mix, true),
         SessionTarget{mix, "Mix", "organizes"}},
        {"organise without a session", importJob(ImportDestination::currentSession(), std::nullopt, true),
         std::nullopt},
        {"into an existing session", importJob(ImportDestination::existingSession("/S/Live.v2.ptx"), mix),
         SessionTarget{"/S/Live.v2.ptx", "Live.v2", "imports into"}},
        {"into the current session", importJob(ImportDestination::currentSession(), mix),
         SessionTarget{mix, "Mix", "imports into"}},
        {"into the current session, queued without one", importJob(ImportDestination::currentSession(), std::nullopt),
         std::nullopt},
        {"into a new session", importJob(ImportDestination::newSession("Tour", "/S"), mix),
         SessionTarget{"/S/Tour/Tour.ptx", "Tour", "creates"}},
        {"from a template", importJob(ImportDestination::fromTemplate("Music", "Band", "Tour", "/S"), std::nullopt),
         SessionTarget{"/S/Tour/Tour.ptx", "Tour", "creates"}},
        {"from a template file", importJob(ImportDestination::templateFile("/T/Band.ptxt", "Tour", "/S"), mix),
         SessionTarget{"/S/Tour/Tour.ptx", "Tour", "creates"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN the job WHEN its session is worked out THEN it is the expected one
        EXPECT_EQ(SessionQueueJobRunner::sessionTarget(row.job), row.target);
    }
}

TEST(SessionQueueJobRunnerRun, FailuresAreSortedIntoInterruptionsOnlyWhenProToolsGoes)
{
    enum class Ending {
        cleanExport,
        failedBounce,
        ordinaryError,
        sessionChanged,
        sessionClosed,
        cancelled,
        cutByTheQuit,
        interruption
    };
    struct Row {
        std::string name;
        bool proToolsRunning;
        Ending ending;
        std::optional<double> quitAt; // seconds into the run; 0: as the automation ends
        std::string result;
        double seconds;
    };
    const std::string failed = "export: 1 file rendered \u00b7 1 failed";
    const std::vector<Row> rows{
        {"clean export", true, Ending::cleanExport, std::nullopt, "export: 2 files rendered", 0},
        {"failed bounce, Pro Tools stays", true, Ending::failedBounce, std::nullopt, failed, 3},
        {"failed bounce, Pro Tools quits", true, Ending::failedBounce, 0.0,
         "Pro Tools quit, partial 1 file rendered \u00b7 1 failed", 0},
        {"failed bounce, Pro Tools quits during the wait", true, Ending::failedBounce, 1.0,
         "Pro Tools quit, partial 1 file rendered \u00b7 1 failed", 1},
        {"failed bounce, Pro Tools was not running", false, Ending::failedBounce, std::nullopt, failed, 0},
        {"ordinary error, Pro Tools stays", true, Ending::ordinaryError, std::nullopt, "Bounce refused", 3},
        {"ordinary error, Pro Tools quits during the wait", true, Ending::ordinaryError, 2.0, "Pro Tools quit", 2},
        {"ordinary error, Pro Tools was not running", false, Ending::ordinaryError, std::nullopt, "Bounce refused", 0},
        {"session changed", true, Ending::sessionChanged, std::nullopt, "session changed from Mix to Other", 0},
        {"session closed", true, Ending::sessionClosed, std::nullopt, "session changed from Mix to none", 0},
        // The user's Stop, Pro Tools quitting as the automation ends: a cancellation all the same
        {"cancelled", true, Ending::cancelled, 0.0, "cancelled", 0},
        // No Stop: the calls were cut off because Pro Tools quit, and the quit ended the job
        {"calls cut off as Pro Tools quits", true, Ending::cutByTheQuit, 0.0, "Pro Tools quit", 0},
        {"interruption passes through", true, Ending::interruption, std::nullopt, "Pro Tools quit", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN an export from whatever session is open, ending as the row says
        RunnerWorld world;
        if (!row.proToolsRunning) {
            world.proTools.quit();
        }
        world.automation.exportOutcome.results = {bounce("Verse"), bounce("Chorus")};
        switch (row.ending) {
        case Ending::cleanExport:
            break;
        case Ending::failedBounce:
            world.automation.exportOutcome.results[1].error = "Disk full";
            break;
        case Ending::ordinaryError:
            world.automation.error = std::make_exception_ptr(quenda::CoreError::automationFailed("Bounce refused"));
            break;
        case Ending::sessionChanged:
            world.automation.error =
                std::make_exception_ptr(quenda::SessionChangedDuringExport("Mix", std::string("Other")));
            break;
        case Ending::sessionClosed:
            world.automation.error = std::make_exception_ptr(quenda::SessionChangedDuringExport("Mix", std::nullopt));
            break;
        case Ending::cancelled:
        case Ending::cutByTheQuit:
            world.automation.error = std::make_exception_ptr(sk::CancellationError());
            break;
        case Ending::interruption:
            world.automation.error = std::make_exception_ptr(QueueJobInterruption::proToolsQuit());
            break;
        }
        std::stop_source userStop;
        if (row.quitAt == 0.0) {
            world.automation.onEnd = [&world, &userStop, &row] {
                if (row.ending == Ending::cancelled) {
                    userStop.request_stop();
                }
                world.proTools.quit();
            };
        }

        // WHEN the job runs
        const RunResult result = runJob(world, exportJob(std::nullopt), {}, row.quitAt, userStop.get_token());

        // THEN it ends as the row says, after the wait the row allows
        EXPECT_EQ(result.describe(), row.result);
        EXPECT_NEAR(result.seconds, row.seconds, 0.3);
        EXPECT_FALSE(world.runner.lastOpenedByQueue().has_value());
        EXPECT_TRUE(world.repository.calls.empty()); // no refresh, no open: it exports from what is open
    }
}

TEST(SessionQueueJobRunnerRun, ACancelledJobStopsBeforeItsWorkAndWaitsForNothing)
{
    // GIVEN a job whose task is already cancelled, with Pro Tools running
    RunnerWorld world;
    std::stop_source stop;
    stop.request_stop();

    // WHEN it runs
    const RunResult result = runJob(world, exportJob(std::nullopt), {}, std::nullopt, stop.get_token());

    // THEN it ends cancelled at once, having exported nothing
    EXPECT_EQ(result.describe(), "cancelled");
    EXPECT_EQ(result.seconds, 0);
    EXPECT_TRUE(world.automation.calls.empty());
}

TEST(SessionQueueJobRunnerRun, AnOpenCancelledByAnotherCallerEndsTheJobAsAnInterruptionNotAStop)
{
    // GIVEN an export of "Mix", not open, whose open the load status view cancels while the job
    // waits for it
    RunnerWorld world;
    const std::filesystem::path mix = world.files.file("Mix/Mix.ptx");
    world.repository.onOpen = [&world](const std::filesystem::path&) {
        sk::postToMain([&world] { world.manager.cancelLoad(); });
    };

    // WHEN the job runs, its own stop never requested
    const RunResult result = runJob(world, exportJob(mix));

    // THEN it is cut off rather than cancelled: the queue pauses and keeps it, and nothing was
    // exported
    EXPECT_EQ(result.describe(), "open of Mix interrupted");
    EXPECT_TRUE(world.automation.calls.empty());
}

TEST(SessionQueueJobRunnerRun, AnImportQueuedFromAnotherSessionThanTheOpenOneImportsNothing)
{
    struct Row {
        std::string name;
        bool throughLink;      // the job names its session through a link
        bool userSwitchesAway; // another session is open once the job's is opened
        std::string result;
    };
    const std::string refusal = "This import was queued from \u201cMix\u201d, which isn\u2019t the session open in "
                                "Pro Tools. Reopen the job to check its buses and import it.";
    const std::vector<Row> rows{
        {"the same file", false, false, "import outcome"},
        {"the same file through a link", true, false, "import outcome"},
        {"another session open", false, true, refusal},
        {"another session open, queued through a link", true, true, refusal},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN an import into the current session queued from Mix, and a marker of an earlier phase
        RunnerWorld world;
        const fs::path mix = world.files.file("Mix/Mix.ptx");
        const fs::path other = world.files.file("Other/Other.ptx");
        const fs::path queued = row.throughLink ? world.files.link("Link.ptx", mix) : mix;
        if (row.userSwitchesAway) {
            // The user opens Other as soon as the job's session has been published.
            QObject::connect(&world.manager, &SessionManager::currentSessionChanged,
                             [&world, other] { world.repository.session = sessionNamed("Other", other); });
        }
        quenda::HangSentinel::recordImportPhase("routing", "earlier", world.logs());

        // WHEN the job runs
        const RunResult result = runJob(world, importJob(ImportDestination::currentSession(), queued));

        // THEN it imports only when the queued file is the open one; a refusal leaves the marker
        EXPECT_EQ(result.describe(), row.result);
        EXPECT_EQ(world.automation.calls,
                  row.userSwitchesAway ? std::vector<std::string>{} : std::vector<std::string>{"importAudio"});
        EXPECT_EQ(quenda::HangSentinel::readImportPhase(world.logs()).has_value(), row.userSwitchesAway);
    }
}

TEST(SessionQueueJobRunnerRun, AFailedOrganiseRemovesTheMarkerAndGivesItsError)
{
    // GIVEN an organise job of Mix whose pass fails, with Pro Tools staying up
    RunnerWorld world;
    const fs::path mix = world.files.file("Mix/Mix.ptx");
    world.automation.error = std::make_exception_ptr(quenda::CoreError::automationFailed("Track menu missing"));

    // WHEN it runs
    const RunResult result = runJob(world, importJob(ImportDestination::currentSession(), mix, true));

    // THEN Mix was opened for it, the pass ran, and the error came after the wait, the marker gone
    EXPECT_EQ(result.describe(), "Track menu missing");
    EXPECT_NEAR(result.seconds, 3, 0.3);
    EXPECT_EQ(callsStartingWith(world.repository.calls, "openSession"),
              std::vector<std::string>{"openSession " + mix.string()});
    EXPECT_EQ(world.automation.calls, std::vector<std::string>{"organize"});
    EXPECT_FALSE(quenda::HangSentinel::readImportPhase(world.logs()).has_value());
    EXPECT_EQ(world.runner.lastOpenedByQueue(), mix);
}

TEST(SessionQueueJobRunnerRun, AnOrganisePassChecksItsDeletionsAgainstTheJobsOwnSessionFile)
{
    struct Row {
        std::string name;
        bool jobHasSession;
        std::vector<std::string> deleted; // what the pass was asked to delete
    };
    const std::vector<Row> rows{
        {"the job names its session", true, {"Old Vox"}},
        {"the job names no session", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN Mix open with no track list read from it, and an organise job deleting a track
        RunnerWorld world;
        const fs::path mix = world.files.file("Mix/Mix.ptx");
        world.userOpens(mix);
        QueueJob job = importJob(ImportDestination::currentSession(),
                                 row.jobHasSession ? std::optional<fs::path>(mix) : std::nullopt, true);
        std::get<ImportJobPayload>(job.kind.value).data.tracksToDelete = {"Old Vox"};

        // WHEN it runs
        const RunResult result = runJob(world, job);

        // THEN only a job that names its session file lets the pass delete, and the marker is gone
        EXPECT_EQ(result.describe(), "import outcome");
        EXPECT_EQ(world.automation.deletions, std::vector<std::vector<std::string>>{row.deleted});
        EXPECT_FALSE(quenda::HangSentinel::readImportPhase(world.logs()).has_value());
        EXPECT_FALSE(world.runner.lastOpenedByQueue().has_value());
    }
}

} // namespace
