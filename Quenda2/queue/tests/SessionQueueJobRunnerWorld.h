/*
 * A test fills the fields of a RunnerWorld, builds a job with exportJob or importJob and passes it
 * to runJob, which starts the runner, turns the virtual clock until the run ends and returns a
 * RunResult whose describe gives one line of text to compare. The runner reaches
 * ScriptedAutomation through the session manager, so scripted reports, outcomes and errors must be
 * in place before the run starts. Here the clock moves only inside drive, which both settle and
 * runJob use, so a task that waits for a deadline stays suspended until one of them is called.
 */
#pragma once

// A session manager and a queue job runner over fakes on virtual time, for the runner's tests.

#include "session/tests/SessionFakes.h"
#include "session/tests/SessionTestSupport.h"

#include <Quenda2/queue/QueueJobInterruption.h>
#include <Quenda2/queue/SessionQueueJobRunner.h>

#include <SystemKit/concurrency/Cancellation.h>

#include <QTemporaryDir>

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda::test {

// Answers each run from fields: the reports it sends first, then the outcome or the error.
class ScriptedAutomation final : public DAWAutomation {
public:
    std::vector<std::string> calls;                  // "importAudio", "organize", "exportAudio", "rerunRoutingPass"
    std::vector<std::vector<std::string>> deletions; // the tracks each organise pass was asked to delete
    // Nothing clears the scripted reports, so each further run sends the same ones again.
    std::vector<ExportProgress> exportReports;
    std::vector<ImportProgress> importReports;
    ExportOutcome exportOutcome;
    AutomationOutcome outcome;
    // Stays set between runs: each later import, organise or export fails with it until the test
    // sets it back to nullptr.
    std::exception_ptr error;
    std::function<void()> onEnd; // runs as a run ends (e.g. Pro Tools quits)

    QCoro::Task<AutomationOutcome> importAudio(MultiTrackImportData, ImportProgressHandler progress,
                                               std::stop_token) override
    {
        calls.push_back("importAudio");
        // The reports go out before end() can throw, so a run scripted to fail has still reported
        // its progress.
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
        // A fixed answer that does not pass through end(), so neither onEnd nor error affects a
        // routing pass.
        co_return RoutingRetryResult{{"Bus 3 not found"}, {}};
    }
    // The progress handler is ignored: importReports are sent by importAudio only.
    QCoro::Task<AutomationOutcome> organize(MultiTrackImportData data, ImportProgressHandler, std::stop_token) override
    {
        calls.push_back("organize");
        deletions.push_back(data.tracksToDelete);
        end();
        AutomationOutcome answer = outcome; // QCoro's co_return would move from the field
        co_return answer;
    }
    QCoro::Task<ExportOutcome> exportAudio(ExportData, ExportProgressHandler progress, std::stop_token) override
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
        // The hook comes before the error, so what it changes, such as Pro Tools having quit, is
        // already in effect when the runner sees the failure.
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
        : staging(std::filesystem::path(templates.path().toStdString()) / "Session Templates", time)
        , manager(SessionManager::Services{automation, repository, watcher, staging, nullptr, time, time,
                                           proTools.workspace, "127.0.0.1", 31416, logs()})
        , runner(manager, SessionQueueJobRunner::Services{proTools.workspace, time, time, logs()})
    {
        // These callbacks hold the world's address, so a world has to stay where it was
        // constructed.
        manager.processIsAlive = [this] { return proTools.running(); };
        manager.ptslIsListening = [] { return true; };
        manager.blockingModalDescription = [] { return std::optional<std::string>(); };
        // The session takes the file's stem as its name: opening "B/B.ptx" leaves a session called
        // "B" open.
        repository.onOpen = [this](const std::filesystem::path& file) {
            repository.session = sessionNamed(file.stem().string(), file);
        };
        proTools.start();
    }

    std::filesystem::path logs() const { return std::filesystem::path(logsFolder.path().toStdString()); }
    // Sets the session directly instead of going through onOpen, then refreshes the manager so
    // that it learns of the change the way it would of one made by the user.
    void userOpens(const std::filesystem::path& file)
    {
        repository.session = sessionNamed(file.stem().string(), file);
        settle(manager.refresh());
    }
    double seconds() const { return std::chrono::duration<double>(time.monotonicNow().time_since_epoch()).count(); }

    // Runs the task to its end on virtual time; Pro Tools quits once `quitAt` seconds have passed.
    template <class T> void settle(QCoro::Task<T> task, std::optional<double> quitAt = std::nullopt)
    {
        bool done = false;
        // The lambda captures nothing: parameters are kept in the coroutine's frame, whereas
        // captures would die with the temporary lambda while the coroutine is still suspended.
        // Errors are swallowed, so a test notices a failed task only by the result it did not
        // write.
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
        // The step limit ends a task that keeps setting new deadlines without finishing, so the
        // test fails instead of hanging.
        for (int step = 0; step < 10000 && !done; ++step) {
            time.runUntilIdle();
            if (done) {
                break;
            }
            // Checked only where the clock stops. With quitAt 5 and deadlines at 2 and 7 seconds,
            // the checks at 0 and 2 do nothing and the quit comes at 7, after a turn of the loop
            // at that time.
            if (quitAt && seconds() - start >= *quitAt) {
                proTools.quit();
            }
            if (!time.advanceToNextDeadline()) {
                // No deadline is left, but the quit just above may have queued work, which gets
                // this last turn.
                time.runUntilIdle();
                break;
            }
        }
    }

    // Declaration order matters: members are built from top to bottom, so the folders and fakes
    // exist before the staging, manager and runner that are given them, and are destroyed after
    // them.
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
    // False when drive gave up first; outcome and error are then both empty.
    bool done = false;
    std::optional<QueueJobOutcome> outcome;
    std::exception_ptr error;
    double seconds = 0; // virtual time the run took

    std::string describe() const
    {
        // Tested first, because outcome may be dereferenced only once the run has ended without an
        // error.
        if (!done) {
            return "unfinished";
        }
        if (!error) {
            if (const auto* exported = std::get_if<ExportOutcome>(&outcome->value)) {
                return "export: " + exported->summary();
            }
            return "import outcome";
        }
        // Rethrown to sort the error by type. The first matching handler wins, so the general
        // std::exception comes last.
        try {
            std::rethrow_exception(error);
        } catch (const sk::CancellationError&) {
            return "cancelled";
        } catch (const QueueJobInterruption& interruption) {
            if (interruption.kind() == QueueJobInterruption::Case::proToolsQuit) {
                // The partial outcome is expected to hold an export's result, as std::get
                // requires.
                if (const auto& partial = interruption.partial()) {
                    return "Pro Tools quit, partial " + std::get<ExportOutcome>(partial->value).summary();
                }
                return "Pro Tools quit";
            }
            if (interruption.kind() == QueueJobInterruption::Case::sessionOpenInterrupted) {
                return "open of " + interruption.from() + " interrupted";
            }
            return "session changed from " + interruption.from() + " to " + interruption.to().value_or("none");
        } catch (const std::exception& other) {
            return other.what();
        }
    }
};

inline RunResult runJob(RunnerWorld& world, const QueueJob& job, quenda::JobProgressHandler progress = {},
                        std::optional<double> quitAt = std::nullopt, std::stop_token stop = {})
{
    // Shared with the coroutine, so that it outlives this call if the run has not ended when drive
    // stops.
    auto result = std::make_shared<RunResult>();
    const double start = world.seconds();
    auto wrapper = [](SessionQueueJobRunner& runner, QueueJob job, quenda::JobProgressHandler progress,
                      std::stop_token stop, std::shared_ptr<RunResult> into) -> QCoro::Task<void> {
        try {
            into->outcome.emplace(co_await runner.run(std::move(job), std::nullopt, std::move(progress), stop));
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

// Without a session the path stays unset and the job has no target file. The name is independent
// of the path: exportJob(b) is still called "Mix" unless a name is given. The fresh id keeps two
// otherwise equal jobs apart.
inline QueueJob exportJob(std::optional<std::filesystem::path> session, std::string name = "Mix")
{
    ExportJobPayload payload;
    payload.sessionName = std::move(name);
    if (session) {
        payload.sessionPath = session->string();
    }
    payload.exportData.includeMaster = true;
    return QueueJob{QUuid::createUuid(), "Export", {}, QueueJobKind::export_(std::move(payload)), {}, {}};
}

// The destination and the session path are set separately; an organise job for B, for instance,
// combines currentSession() with B's path.
inline QueueJob importJob(ImportDestination destination, std::optional<std::filesystem::path> session,
                          bool organize = false)
{
    ImportJobPayload payload;
    payload.destination = std::move(destination);
    payload.isOrganize = organize;
    if (session) {
        payload.sessionPath = session->string();
    }
    return QueueJob{QUuid::createUuid(), "Import", {}, QueueJobKind::importJob(std::move(payload)), {}, {}};
}

inline ExportOutcome::BounceResult bounce(std::string print, std::optional<std::string> error = std::nullopt)
{
    ExportOutcome::BounceResult result;
    result.printName = std::move(print);
    // Built from the stored name, since print has been moved from: "Verse" gives "Verse.wav", with
    // or without an error.
    result.fileName = result.printName + ".wav";
    result.error = std::move(error);
    return result;
}

} // namespace quenda::test
