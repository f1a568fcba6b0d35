#include "../session/SessionFakes.h"
#include "../session/SessionTestSupport.h"

#include <Quenda2/model/CoreError.h>
#include <Quenda2/platform/HangSentinel.h>
#include <Quenda2/queue/QueueJobInterruption.h>
#include <Quenda2/queue/SessionQueueJobRunner.h>
#include <Quenda2/session/RouteResolution.h>

#include <SystemKit/concurrency/Cancellation.h>

#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using quenda::AutomationOutcome;
using quenda::DAWAutomation;
using quenda::ExportData;
using quenda::ExportJobPayload;
using quenda::ExportOutcome;
using quenda::ExportProgress;
using quenda::ExportProgressHandler;
using quenda::ImportDestination;
using quenda::ImportJobPayload;
using quenda::ImportPhase;
using quenda::ImportProgress;
using quenda::ImportProgressHandler;
using quenda::JobProgress;
using quenda::MultiTrackImportData;
using quenda::QueueJob;
using quenda::QueueJobInterruption;
using quenda::QueueJobKind;
using quenda::QueueJobOutcome;
using quenda::QueueSessionSwitch;
using quenda::RouteAssignment;
using quenda::RoutingRetryResult;
using quenda::SessionManager;
using quenda::SessionQueueJobRunner;
using quenda::SessionTarget;
using namespace quenda::test;

// Answers each run from fields: the reports it sends first, then the outcome or the error.
class ScriptedAutomation final : public DAWAutomation {
public:
    std::vector<std::string> calls;                  // "importAudio", "organize", "exportAudio", "rerunRoutingPass"
    std::vector<std::vector<std::string>> deletions; // the tracks each organise pass was asked to delete
    std::vector<ExportProgress> exportReports;
    std::vector<ImportProgress> importReports;
    ExportOutcome exportOutcome;
    AutomationOutcome outcome;
    std::exception_ptr error;
    std::function<void()> onEnd; // runs as a run ends (e.g. Pro Tools quits)

    QCoro::Task<AutomationOutcome> importAudio(MultiTrackImportData, ImportProgressHandler progress) override
    {
        calls.push_back("importAudio");
        for (const ImportProgress& report : importReports) {
            progress(report);
        }
        end();
        AutomationOutcome answer = outcome; // QCoro's co_return would move from the field
        co_return answer;
    }
    QCoro::Task<RoutingRetryResult> rerunRoutingPass(std::vector<RouteAssignment>) override
    {
        calls.push_back("rerunRoutingPass");
        co_return RoutingRetryResult{{"Bus 3 not found"}, {}};
    }
    QCoro::Task<AutomationOutcome> organize(MultiTrackImportData data, ImportProgressHandler) override
    {
        calls.push_back("organize");
        deletions.push_back(data.tracksToDelete);
        end();
        AutomationOutcome answer = outcome; // QCoro's co_return would move from the field
        co_return answer;
    }
    QCoro::Task<ExportOutcome> exportAudio(ExportData, ExportProgressHandler progress) override
    {
        calls.push_back("exportAudio");
        for (const ExportProgress& report : exportReports) {
            progress(report);
        }
        end();
        ExportOutcome answer = exportOutcome;
        co_return answer;
    }

private:
    void end()
    {
        if (onEnd) {
            onEnd();
        }
        if (error) {
            std::rethrow_exception(error);
        }
    }
};

// A session manager and a runner over fakes on virtual time, with a running Pro Tools that
// opens whatever file it is asked for, and session files in a real folder.
struct RunnerWorld {
    RunnerWorld()
        : staging(fs::path(templates.path().toStdString()) / "Session Templates", time)
        , manager(SessionManager::Services{automation, repository, watcher, staging, nullptr, time, time,
                                           proTools.workspace, "127.0.0.1", 31416, logs()})
        , runner(manager, SessionQueueJobRunner::Services{proTools.workspace, time, time, logs()})
    {
        manager.processIsAlive = [this] { return proTools.running(); };
        manager.ptslIsListening = [] { return true; };
        manager.blockingModalDescription = [] { return std::optional<std::string>(); };
        repository.onOpen = [this](const fs::path& file) {
            repository.session = sessionNamed(file.stem().string(), file);
        };
        proTools.start();
    }

    fs::path logs() const { return fs::path(logsFolder.path().toStdString()); }
    void userOpens(const fs::path& file)
    {
        repository.session = sessionNamed(file.stem().string(), file);
        settle(manager.refresh());
    }
    double seconds() const { return std::chrono::duration<double>(time.monotonicNow().time_since_epoch()).count(); }

    // Runs the task to its end on virtual time; Pro Tools quits once `quitAt` seconds have passed.
    template <class T> void settle(QCoro::Task<T> task, std::optional<double> quitAt = std::nullopt)
    {
        bool done = false;
        auto wrapper = [](QCoro::Task<T> t, bool& flag) -> QCoro::Task<void> {
            try {
                co_await t;
            } catch (...) {
            }
            flag = true;
        }(std::move(task), done);
        drive(done, quitAt);
    }
    void drive(const bool& done, std::optional<double> quitAt)
    {
        const double start = seconds();
        for (int step = 0; step < 10000 && !done; ++step) {
            time.runUntilIdle();
            if (done) {
                break;
            }
            if (quitAt && seconds() - start >= *quitAt) {
                proTools.quit();
            }
            if (!time.advanceToNextDeadline()) {
                time.runUntilIdle();
                break;
            }
        }
    }

    QTemporaryDir templates;
    QTemporaryDir logsFolder;
    SessionFiles files;
    sk::VirtualTime time;
    ScriptedAutomation automation;
    FakeSessionInfoRepository repository;
    FakeSessionWatcher watcher;
    quenda::ProToolsTemplateStaging staging;
    FakeProToolsInstall proTools;
    SessionManager manager;
    SessionQueueJobRunner runner;
};

// How a run ended, as the queue would tell it apart.
struct RunResult {
    bool done = false;
    std::optional<QueueJobOutcome> outcome;
    std::exception_ptr error;
    double seconds = 0; // virtual time the run took

    std::string describe() const
    {
        if (!done) {
            return "unfinished";
        }
        if (!error) {
            if (const auto* exported = std::get_if<ExportOutcome>(&outcome->value)) {
                return "export: " + exported->summary();
            }
            return "import outcome";
        }
        try {
            std::rethrow_exception(error);
        } catch (const sk::CancellationError&) {
            return "cancelled";
        } catch (const QueueJobInterruption& interruption) {
            if (interruption.kind() == QueueJobInterruption::Case::proToolsQuit) {
                if (const auto& partial = interruption.partial()) {
                    return "Pro Tools quit, partial " + std::get<ExportOutcome>(partial->value).summary();
                }
                return "Pro Tools quit";
            }
            return "session changed from " + interruption.from() + " to " + interruption.to().value_or("none");
        } catch (const std::exception& other) {
            return other.what();
        }
    }
};

RunResult runJob(RunnerWorld& world, const QueueJob& job, quenda::JobProgressHandler progress = {},
                 std::optional<double> quitAt = std::nullopt, std::stop_token stop = {})
{
    auto result = std::make_shared<RunResult>();
    const double start = world.seconds();
    auto wrapper = [](SessionQueueJobRunner& runner, QueueJob job, quenda::JobProgressHandler progress,
                      std::stop_token stop, std::shared_ptr<RunResult> into) -> QCoro::Task<void> {
        try {
            into->outcome.emplace(co_await runner.run(std::move(job), std::move(progress), stop));
        } catch (...) {
            into->error = std::current_exception();
        }
        into->done = true;
    }(world.runner, job, std::move(progress), stop, result);
    world.drive(result->done, quitAt);
    world.time.runUntilIdle(); // the progress reports still on their way
    result->seconds = world.seconds() - start;
    return *result;
}

QueueJob exportJob(std::optional<fs::path> session, std::string name = "Mix")
{
    ExportJobPayload payload;
    payload.sessionName = std::move(name);
    if (session) {
        payload.sessionPath = session->string();
    }
    payload.exportData.includeMaster = true;
    return QueueJob{QUuid::createUuid(), "Export", {}, QueueJobKind::export_(std::move(payload)), {}, {}};
}

QueueJob importJob(ImportDestination destination, std::optional<fs::path> session, bool organize = false)
{
    ImportJobPayload payload;
    payload.destination = std::move(destination);
    payload.isOrganize = organize;
    if (session) {
        payload.sessionPath = session->string();
    }
    return QueueJob{QUuid::createUuid(), "Import", {}, QueueJobKind::importJob(std::move(payload)), {}, {}};
}

ExportOutcome::BounceResult bounce(std::string print, std::optional<std::string> error = std::nullopt)
{
    ExportOutcome::BounceResult result;
    result.printName = std::move(print);
    result.fileName = result.printName + ".wav";
    result.error = std::move(error);
    return result;
}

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
        {"cancelled", true, Ending::cancelled, 0.0, "cancelled", 0},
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
            world.automation.error = std::make_exception_ptr(sk::CancellationError());
            break;
        case Ending::interruption:
            world.automation.error = std::make_exception_ptr(QueueJobInterruption::proToolsQuit());
            break;
        }
        if (row.quitAt == 0.0) {
            world.automation.onEnd = [&world] { world.proTools.quit(); };
        }

        // WHEN the job runs
        const RunResult result = runJob(world, exportJob(std::nullopt), {}, row.quitAt);

        // THEN it ends as the row says, after the wait the row allows
        EXPECT_EQ(result.describe(), row.result);
        EXPECT_NEAR(result.seconds, row.seconds, 0.3);
        EXPECT_FALSE(world.runner.lastOpenedByQueue().has_value());
        EXPECT_TRUE(callsStartingWith(world.repository.calls, "openSession").empty());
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

TEST(SessionQueueJobRunnerSwitch, TheQueueRemembersTheSessionItOpenedAndAsksOnlyToLeaveTheUsers)
{
    // GIVEN the user has A open
    RunnerWorld world;
    const fs::path a = world.files.file("A/A.ptx");
    const fs::path b = world.files.file("B/B.ptx");
    const fs::path c = world.files.file("C/C.ptx");
    const fs::path d = world.files.file("D/D.ptx");
    world.userOpens(a);
    const auto question = [&world](const QueueJob& job) {
        std::optional<QueueSessionSwitch> answer;
        world.settle([](SessionQueueJobRunner& runner, QueueJob job,
                        std::optional<QueueSessionSwitch>& into) -> QCoro::Task<void> {
            into = co_await runner.sessionSwitch(std::move(job));
        }(world.runner, job, answer));
        return answer;
    };

    // WHEN a job for B is asked about THEN leaving A needs a question
    const QueueJob forB = exportJob(b, "B");
    EXPECT_EQ(question(forB), (QueueSessionSwitch{forB.id, "exports", "A", "B"}));

    // WHEN it runs THEN B is the session the queue opened
    EXPECT_EQ(runJob(world, forB).describe(), "export: 0 files rendered");
    EXPECT_EQ(world.runner.lastOpenedByQueue(), b);

    // WHEN a job for C follows THEN it needs no question, and C becomes the queue's
    const QueueJob forC = importJob(ImportDestination::existingSession(c), std::nullopt);
    EXPECT_EQ(question(forC), std::nullopt);
    EXPECT_EQ(runJob(world, forC).describe(), "import outcome");
    EXPECT_EQ(world.runner.lastOpenedByQueue(), c);

    // WHEN a job runs in C, already open, and is cancelled THEN the queue's session stays C
    world.automation.error = std::make_exception_ptr(sk::CancellationError());
    EXPECT_EQ(runJob(world, exportJob(c, "C")).describe(), "cancelled");
    EXPECT_EQ(world.runner.lastOpenedByQueue(), c);

    // WHEN a job for D is cancelled after D was opened THEN D is still recorded
    EXPECT_EQ(runJob(world, exportJob(d, "D")).describe(), "cancelled");
    EXPECT_EQ(world.runner.lastOpenedByQueue(), d);
    world.automation.error = nullptr;

    // WHEN the user opens A again THEN a job for B asks to close A
    world.userOpens(a);
    const QueueJob organiseB = importJob(ImportDestination::currentSession(), b, true);
    EXPECT_EQ(question(organiseB), (QueueSessionSwitch{organiseB.id, "organizes", "A", "B"}));
}

TEST(SessionQueueJobRunnerSwitch, NoQuestionWithoutATargetAnOpenSessionOrAnotherFile)
{
    struct Row {
        std::string name;
        std::optional<std::string> open; // "A", "Mix", "link", "dotted", "no path"; none: nothing open
        bool jobHasSession;
        bool asks;
    };
    const std::vector<Row> rows{
        {"another session open", "A", true, true},
        {"no target", "A", false, false},
        {"no session open", std::nullopt, true, false},
        {"the open session has no path", "no path", true, false},
        {"the job's own file", "Mix", true, false},
        {"the job's own file through a link", "link", true, false},
        {"the job's own file with a redundant component", "dotted", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN the open session of the row
        RunnerWorld world;
        const fs::path mix = world.files.file("Mix/Mix.ptx");
        if (!row.open) {
            world.repository.session.reset();
        } else if (*row.open == "no path") {
            world.repository.session = sessionNamed("Untitled");
        } else if (*row.open == "link") {
            world.repository.session = sessionNamed("Mix", world.files.link("Link.ptx", mix));
        } else if (*row.open == "dotted") {
            world.repository.session = sessionNamed("Mix", world.files.root / "Mix" / "." / ".." / "Mix" / "Mix.ptx");
        } else {
            const fs::path file = *row.open == "A" ? world.files.file("A/A.ptx") : mix;
            world.repository.session = sessionNamed(file.stem().string(), file);
        }
        const QueueJob job = exportJob(row.jobHasSession ? std::optional<fs::path>(mix) : std::nullopt);

        // WHEN the runner is asked about the job
        std::optional<QueueSessionSwitch> answer;
        world.settle([](SessionQueueJobRunner& runner, QueueJob job,
                        std::optional<QueueSessionSwitch>& into) -> QCoro::Task<void> {
            into = co_await runner.sessionSwitch(std::move(job));
        }(world.runner, job, answer));

        // THEN it asks only to leave another file the user has open
        EXPECT_EQ(answer.has_value(), row.asks);
        if (answer) {
            EXPECT_EQ(answer->prompt(),
                      "The next job exports \u201cMix\u201d. Pro Tools will save and close \u201cA\u201d to open it.");
        }
    }
}

std::vector<std::string> itemNames(const JobProgress& progress)
{
    std::vector<std::string> names;
    for (const auto& item : progress.items) {
        names.push_back(item.name);
    }
    return names;
}

TEST(SessionQueueJobRunnerProgress, ReportsReachTheJobOnlyAfterRunHasReturned)
{
    // GIVEN an export of two prints and the master that reports twice on its way
    RunnerWorld world;
    world.automation.exportReports = {ExportProgress{3, 0, "Verse", "WAV 24", 0, 3},
                                      ExportProgress{3, 2, "Master", "WAV 24", 2, 3}};
    QueueJob job = exportJob(std::nullopt);
    auto& data = std::get<ExportJobPayload>(job.kind.value).exportData;
    data.prints = {print("Verse"), print("Chorus")};
    std::vector<JobProgress> delivered;
    std::vector<bool> returnedAtDelivery;
    bool returned = false;

    // WHEN the job runs
    auto running = [](SessionQueueJobRunner& runner, QueueJob job, quenda::JobProgressHandler progress,
                      bool& flag) -> QCoro::Task<void> {
        co_await runner.run(std::move(job), std::move(progress), {});
        flag = true;
    }(
                                      world.runner, job,
                                      [&](const JobProgress& progress) {
                                          delivered.push_back(progress);
                                          returnedAtDelivery.push_back(returned);
                                      },
                                      returned);
    const std::size_t deliveredBeforeTheLoopTurned = delivered.size();
    world.time.runUntilIdle();

    // THEN run returned before any report reached the job; both came after, mapped to the prints
    EXPECT_TRUE(returned);
    EXPECT_EQ(deliveredBeforeTheLoopTurned, 0u);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(returnedAtDelivery, (std::vector<bool>{true, true}));
    EXPECT_EQ(itemNames(delivered[0]), (std::vector<std::string>{"Verse", "Chorus", "Master"}));
    EXPECT_EQ(delivered[0].detail, "Rendering Verse \u2014 WAV 24");
    EXPECT_DOUBLE_EQ(delivered[1].fraction, 2.0 / 3.0);
}

TEST(SessionQueueJobRunnerProgress, AnImportReportsItsPreparationAndTheAutomationsReports)
{
    // GIVEN an import into a new session whose automation reports once
    RunnerWorld world;
    world.repository.onCreate = [&world](const std::string& name, const fs::path& folder) {
        world.repository.session = sessionNamed(name, folder / name / (name + ".ptx"));
    };
    MultiTrackImportData data;
    const std::vector<ImportPhase> plan = quenda::plannedPhases(data, false);
    world.automation.importReports = {ImportProgress{plan, 0, "Almost there", 0, 0}};
    std::vector<std::string> details;

    // WHEN it runs
    const RunResult result =
        runJob(world, importJob(ImportDestination::newSession("Tour", world.files.root), std::nullopt),
               [&details](const JobProgress& progress) { details.push_back(progress.detail); });

    // THEN the automation's report came last; the new session is the queue's
    EXPECT_EQ(result.describe(), "import outcome");
    ASSERT_FALSE(details.empty());
    EXPECT_EQ(details.back(), "Almost there");
    EXPECT_EQ(world.runner.lastOpenedByQueue(), world.files.root / "Tour" / "Tour.ptx");
}

TEST(SessionQueueJobRunnerRouting, TheRoutingPassIsHandedToTheAutomationUnchanged)
{
    // GIVEN a runner WHEN a routing pass is rerun THEN the automation's answer comes back as it was
    RunnerWorld world;
    RoutingRetryResult answer;
    world.settle([](SessionQueueJobRunner& runner, RoutingRetryResult& into) -> QCoro::Task<void> {
        into = co_await runner.rerunRoutingPass({});
    }(world.runner, answer));
    EXPECT_EQ(answer.routingFailures, std::vector<std::string>{"Bus 3 not found"});
    EXPECT_EQ(world.automation.calls, std::vector<std::string>{"rerunRoutingPass"});
}

} // namespace
