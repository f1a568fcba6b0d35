#include <Quenda2/automation/DAWAutomation.h>
#include <Quenda2/queue/QueueManager.h>
#include <Quenda2/session/BackgroundPersister.h>
#include <Quenda2/session/QueueStoring.h>

#include "tests/support/FixtureSupport.h"

#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>
#include <SystemKit/workspace/Workspace.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenda {

// Stands in for the engine, which is what sets these fields in the program.
struct QueueManagerTestAccess {
    static void setStatus(QueueManager& m, const QUuid& id, QueueJobStatus s) { m.setStatus(id, std::move(s)); }
    // A job the engine has not given a status yet (loading gives every stored job one).
    static void dropStatus(QueueManager& m, const QUuid& id)
    {
        auto statuses = m.statuses();
        statuses.erase(id);
        m.setStatuses(std::move(statuses));
    }
    static void setProcessing(QueueManager& m, bool on) { m.setIsProcessing(on); }
    static void setSummary(QueueManager& m, std::string text) { m.setCompletionSummary(std::move(text)); }
    static void setActiveJob(QueueManager& m, const QUuid& id, sk::TaskHandle<QueueJobOutcome> task)
    {
        m.setActiveJobID(id);
        m.activeJobTask_ = std::move(task);
    }
    static void setEngineTask(QueueManager& m, sk::TaskHandle<void> task) { m.engineTask_ = std::move(task); }
    static const std::set<QUuid>& userCancelled(const QueueManager& m) { return m.userCancelledJobIDs_; }
};

namespace {

namespace fs = std::filesystem;
using Access = QueueManagerTestAccess;

// The queue file in memory: load gives what was last saved; every save is counted.
class MemoryStore final : public QueueStoring {
public:
    std::vector<QueueJob> load() const override
    {
        std::lock_guard lock(mutex_);
        return stored_;
    }
    void save(const std::vector<QueueJob>& jobs) const override
    {
        std::lock_guard lock(mutex_);
        stored_ = jobs;
        ++saves_;
    }
    int saves() const
    {
        std::lock_guard lock(mutex_);
        return saves_;
    }

private:
    mutable std::mutex mutex_;
    mutable std::vector<QueueJob> stored_;
    mutable int saves_ = 0;
};

// Answers a routing rerun with the result the test set, once the test lets it through.
class RerunAutomation final : public DAWAutomation {
public:
    RoutingRetryResult result;
    std::vector<std::vector<RouteAssignment>> reruns;
    std::shared_ptr<sk::AsyncLatch> gate =
        std::make_shared<sk::AsyncLatch>(); // each rerun waits on the gate of its call

    QCoro::Task<AutomationOutcome> importAudio(MultiTrackImportData, ImportProgressHandler) override
    {
        co_return AutomationOutcome{};
    }
    QCoro::Task<RoutingRetryResult> rerunRoutingPass(std::vector<RouteAssignment> assignments) override
    {
        reruns.push_back(std::move(assignments));
        const std::shared_ptr<sk::AsyncLatch> held = gate;
        co_await held->wait();
        co_return result;
    }
    QCoro::Task<AutomationOutcome> organize(MultiTrackImportData, ImportProgressHandler) override
    {
        co_return AutomationOutcome{};
    }
    QCoro::Task<ExportOutcome> exportAudio(ExportData, ExportProgressHandler) override { co_return ExportOutcome{}; }
};

QueueJob exportJob(const std::string& title, std::optional<fs::path> folder = std::nullopt)
{
    ExportJobPayload payload{.sessionName = "Mix"};
    if (folder) {
        payload.exportData.location = ExportLocation{.isSessionFolder = false, .customDirectory = folder->string()};
    }
    return QueueJob{QUuid::createUuid(), title, "", QueueJobKind::export_(std::move(payload)), {}, std::nullopt};
}

QueueJob importJob(const std::string& title, bool organize = false)
{
    return QueueJob{
        QUuid::createUuid(), title, "", QueueJobKind::importJob(ImportJobPayload{.isOrganize = organize}), {},
        std::nullopt};
}

std::vector<std::string> titles(const std::vector<QueueJob>& jobs)
{
    std::vector<std::string> out;
    for (const QueueJob& job : jobs) {
        out.push_back(job.title);
    }
    return out;
}

AutomationOutcome importWithFailedRoutes(std::int64_t failedCount)
{
    AutomationOutcome outcome{.requested = 5, .applied = 5, .routedTrackCount = 5 - failedCount};
    for (std::int64_t i = 0; i < failedCount; ++i) {
        outcome.failedRouteAssignments.push_back({"Track " + std::to_string(i + 1), "Bus " + std::to_string(i + 1)});
        outcome.routingFailures.push_back("Track " + std::to_string(i + 1) + " not routed");
    }
    return outcome;
}

class QueueManagerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        automation_.gate->open();
        settle();
    }

    std::unique_ptr<QueueManager> makeManager()
    {
        workspace_.setFolderOpener([this](const fs::path& folder) {
            opened_.push_back(folder);
            return true;
        });
        return std::make_unique<QueueManager>(
            QueueManager::Services{nullptr, store_, persister_, automation_, workspace_, clock_});
    }
    // A manager over a stored queue whose jobs then get these statuses (none: no entry).
    std::unique_ptr<QueueManager>
    managerWith(const std::vector<std::pair<QueueJob, std::optional<QueueJobStatus>>>& rows)
    {
        std::vector<QueueJob> jobs;
        for (const auto& row : rows) {
            jobs.push_back(row.first);
        }
        store_->save(jobs);
        auto manager = makeManager();
        for (const auto& [job, status] : rows) {
            if (status) {
                Access::setStatus(*manager, job.id, *status);
            } else {
                Access::dropStatus(*manager, job.id);
            }
        }
        savesBefore_ = store_->saves();
        return manager;
    }
    // Lets every write handed over reach the store.
    void settle()
    {
        test::runTask(persister_->drainedForTesting());
        test::drainEvents();
    }
    int writes()
    {
        settle();
        return store_->saves() - savesBefore_;
    }

    testsupport::TemporaryFolder root_;
    sk::VirtualTime clock_;
    std::shared_ptr<MemoryStore> store_ = std::make_shared<MemoryStore>();
    std::shared_ptr<BackgroundPersister> persister_ = std::make_shared<BackgroundPersister>();
    RerunAutomation automation_;
    sk::Workspace workspace_{root_.path() / "apps"};
    std::vector<fs::path> opened_;
    int savesBefore_ = 0;
};

const QueueJobOutcome exportDone = QueueJobOutcome::export_(ExportOutcome{});

// --- Restore and the stored form ---

TEST_F(QueueManagerTest, RestoresFailedJobsWithTheirMessageAndEveryOtherJobQueued)
{
    // GIVEN a stored queue with a failed job between two waiting ones
    QueueJob a = exportJob("A");
    QueueJob b = importJob("B");
    b.failureMessage = "Pro Tools quit during the job.";
    QueueJob c = importJob("C", true);
    store_->save({a, b, c});

    // WHEN the manager starts
    auto manager = makeManager();

    // THEN the jobs come back in order, B failed with its message and no partial outcome
    EXPECT_EQ(manager->jobs(), (std::vector<QueueJob>{a, b, c}));
    EXPECT_EQ(manager->statusOf(a.id), QueueJobStatus::queued());
    EXPECT_EQ(manager->statusOf(b.id), QueueJobStatus::failed("Pro Tools quit during the job."));
    EXPECT_FALSE(manager->statusOf(b.id).as<QueueJobStatus::Failed>()->partial.has_value());
    EXPECT_EQ(manager->statusOf(c.id), QueueJobStatus::queued());
    EXPECT_FALSE(manager->isProcessing());
    EXPECT_FALSE(manager->completionSummary().has_value());
}

TEST_F(QueueManagerTest, AfterARestartFailedAndWaitingJobsRemainAndFinishedOnesAreGone)
{
    // GIVEN a queue with a job in each state
    const QueueJob done = exportJob("done"), cancelled = exportJob("cancelled"), failed = importJob("failed"),
                   running = importJob("running"), waiting = exportJob("waiting");
    {
        auto manager = managerWith({{done, QueueJobStatus::completed(exportDone)},
                                    {cancelled, QueueJobStatus::cancelled()},
                                    {failed, QueueJobStatus::failed("Disk full.", exportDone)},
                                    {running, QueueJobStatus::running(JobProgress{0.4, "Bouncing", {}})},
                                    {waiting, std::nullopt}});
        // WHEN it is written and the program ends
        manager->persist();
        settle();
    }
    auto restarted = makeManager();

    // THEN the failed job keeps its message, the running one waits again, the rest are gone
    EXPECT_EQ(titles(restarted->jobs()), (std::vector<std::string>{"failed", "running", "waiting"}));
    EXPECT_EQ(restarted->statusOf(failed.id), QueueJobStatus::failed("Disk full."));
    EXPECT_EQ(restarted->statusOf(running.id), QueueJobStatus::queued());
    EXPECT_EQ(restarted->statusOf(waiting.id), QueueJobStatus::queued());
}

TEST_F(QueueManagerTest, PersistedJobDependsOnTheStatus)
{
    struct Case {
        const char* name;
        std::optional<QueueJobStatus> status;
        bool stored;
        std::optional<std::string> message;
    };
    const std::vector<Case> cases{
        {"no status", std::nullopt, true, std::nullopt},
        {"queued", QueueJobStatus::queued(), true, std::nullopt},
        {"running", QueueJobStatus::running({}), true, std::nullopt},
        {"failed", QueueJobStatus::failed("Session not found.", exportDone), true, "Session not found."},
        {"completed", QueueJobStatus::completed(exportDone), false, std::nullopt},
        {"cancelled", QueueJobStatus::cancelled(), false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a job with this status
        const QueueJob job = exportJob("A");
        auto manager = managerWith({{job, c.status}});
        // WHEN its stored form is asked for
        const std::optional<QueueJob> stored = manager->persistedJob(job);
        // THEN it is the job itself, with the failure's message when failed, or nothing
        ASSERT_EQ(stored.has_value(), c.stored);
        if (stored) {
            QueueJob expected = job;
            expected.failureMessage = c.message;
            EXPECT_EQ(*stored, expected);
        }
    }
}

// --- Derived values ---

TEST_F(QueueManagerTest, AnEmptyQueueHasNoProgressNoQueuedJobsAndNoModules)
{
    auto manager = makeManager();
    EXPECT_EQ(manager->overallFraction(), 0.0);
    EXPECT_EQ(manager->queuedCount(), 0);
    EXPECT_TRUE(manager->moduleCounts().empty());
    EXPECT_FALSE(manager->nextQueuedJob(std::nullopt).has_value());
    EXPECT_FALSE(manager->offersRunChoice());
}

TEST_F(QueueManagerTest, OverallFractionCountsFinishedJobsAndRunningProgress)
{
    struct Case {
        const char* name;
        std::vector<std::optional<QueueJobStatus>> statuses;
        double fraction;
    };
    const std::vector<Case> cases{
        {"one completed, one half run, two queued",
         {QueueJobStatus::completed(exportDone), QueueJobStatus::running(JobProgress{0.5, "", {}}),
          QueueJobStatus::queued(), QueueJobStatus::queued()},
         0.375},
        {"failed and cancelled count, a job without a status does not",
         {QueueJobStatus::failed("x"), QueueJobStatus::cancelled(), std::nullopt, std::nullopt},
         0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<QueueJob, std::optional<QueueJobStatus>>> rows;
        for (const auto& status : c.statuses) {
            rows.emplace_back(exportJob("job"), status);
        }
        auto manager = managerWith(rows);
        EXPECT_DOUBLE_EQ(manager->overallFraction(), c.fraction);
    }
}

TEST_F(QueueManagerTest, ModuleCountsFollowTheOrderModulesFirstAppearAmongQueuedJobs)
{
    // GIVEN queued import, export, import and organise jobs, and a finished export
    auto manager = managerWith({{importJob("i1"), std::nullopt},
                                {exportJob("e1"), QueueJobStatus::queued()},
                                {exportJob("done"), QueueJobStatus::completed(exportDone)},
                                {importJob("i2"), QueueJobStatus::queued()},
                                {importJob("o1", true), std::nullopt}});
    // THEN only the queued ones count, per module in order of first appearance
    const std::vector<std::pair<SessionModule, std::int64_t>> expected{
        {SessionModule::import_, 2}, {SessionModule::export_, 1}, {SessionModule::organize, 1}};
    EXPECT_EQ(manager->moduleCounts(), expected);
    EXPECT_EQ(manager->queuedCount(), 4);
    EXPECT_EQ(titles(manager->queuedJobs()), (std::vector<std::string>{"i1", "e1", "i2", "o1"}));
}

TEST_F(QueueManagerTest, NextQueuedJobTakesTheFirstQueuedJobOfTheSubset)
{
    const QueueJob a = exportJob("A"), b = exportJob("B"), c = exportJob("C");
    auto manager = managerWith({{a, QueueJobStatus::completed(exportDone)}, {b, std::nullopt}, {c, std::nullopt}});
    EXPECT_EQ(manager->nextQueuedJob(std::nullopt)->title, "B");
    EXPECT_EQ(manager->nextQueuedJob(std::set<QUuid>{a.id, c.id})->title, "C");
    EXPECT_FALSE(manager->nextQueuedJob(std::set<QUuid>{}).has_value());
    EXPECT_FALSE(manager->nextQueuedJob(std::set<QUuid>{a.id}).has_value());
}

// --- Admission ---

TEST_F(QueueManagerTest, EnqueueAppendsAQueuedJobWritesItAndClearsTheSummaryWhenIdle)
{
    for (const bool processing : {false, true}) {
        SCOPED_TRACE(processing ? "during a run" : "idle");
        // GIVEN a queue with one job and a summary of the last run
        auto manager = managerWith({{exportJob("A"), std::nullopt}});
        Access::setProcessing(*manager, processing);
        Access::setSummary(*manager, "1 of 1 done.");
        QSignalSpy jobsChanged(manager.get(), &QueueManager::jobsChanged);

        // WHEN an import is admitted
        const QUuid id = QUuid::createUuid();
        const QueueJob job = manager->enqueue(QueueJobKind::importJob({}), "Drums", "into Mix", id);

        // THEN it is the last job, queued, created now, and the queue is written with it
        EXPECT_EQ(job.id, id);
        EXPECT_EQ(job.createdAt, clock_.now());
        EXPECT_FALSE(job.failureMessage.has_value());
        EXPECT_EQ(manager->jobs().back(), job);
        EXPECT_EQ(manager->statuses().at(id), QueueJobStatus::queued());
        EXPECT_EQ(jobsChanged.count(), 1);
        EXPECT_EQ(writes(), 1);
        EXPECT_EQ(titles(store_->load()), (std::vector<std::string>{"A", "Drums"}));
        EXPECT_EQ(manager->completionSummary().has_value(), processing);
    }
}

// --- Reordering ---

TEST_F(QueueManagerTest, MoveJobsPlacesTheTakenJobsAsOneBlock)
{
    struct Case {
        std::set<std::int64_t> offsets;
        std::int64_t destination;
        std::vector<std::string> order;
        int writes;
    };
    const std::vector<Case> cases{
        {{0}, 3, {"B", "C", "A", "D"}, 1},
        {{3}, 0, {"D", "A", "B", "C"}, 1},
        {{1, 2}, 4, {"A", "D", "B", "C"}, 1},
        {{0, 2}, 2, {"B", "A", "C", "D"}, 1},
        // Outside the list: offsets are ignored, the destination is held within it.
        {{0}, 9, {"B", "C", "D", "A"}, 1},
        {{3}, -2, {"D", "A", "B", "C"}, 1},
        {{0, 7}, 2, {"B", "A", "C", "D"}, 1},
        {{4, -1}, 0, {"A", "B", "C", "D"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.offsets) + " to " + std::to_string(c.destination));
        // GIVEN jobs A, B, C, D, the second one running
        const std::vector<QueueJob> jobs{exportJob("A"), exportJob("B"), exportJob("C"), exportJob("D")};
        auto manager = managerWith({{jobs[0], std::nullopt},
                                    {jobs[1], QueueJobStatus::running({})},
                                    {jobs[2], std::nullopt},
                                    {jobs[3], std::nullopt}});
        const auto statuses = manager->statuses();

        // WHEN the jobs at the offsets move
        manager->moveJobs(c.offsets, c.destination);

        // THEN the order changes, the statuses do not, and a change is written
        EXPECT_EQ(titles(manager->jobs()), c.order);
        EXPECT_EQ(manager->statuses(), statuses);
        EXPECT_EQ(writes(), c.writes);
        if (c.writes > 0) {
            EXPECT_EQ(titles(store_->load()), c.order);
        }
    }
}

// --- Removing ---

class QueueManagerRemoval : public QueueManagerTest {
protected:
    // A waiting, B running, C completed, D failed, E cancelled, F without a status; idle with a summary.
    void SetUp() override
    {
        for (const char* title : {"A", "B", "C", "D", "E", "F"}) {
            jobs.push_back(exportJob(title));
        }
        manager = managerWith({{jobs[0], QueueJobStatus::queued()},
                               {jobs[1], QueueJobStatus::running({})},
                               {jobs[2], QueueJobStatus::completed(exportDone)},
                               {jobs[3], QueueJobStatus::failed("x")},
                               {jobs[4], QueueJobStatus::cancelled()},
                               {jobs[5], std::nullopt}});
        Access::setSummary(*manager, "2 of 5 complete.");
    }
    QUuid id(std::size_t i) const { return jobs[i].id; }

    std::vector<QueueJob> jobs;
    std::unique_ptr<QueueManager> manager;
};

TEST_F(QueueManagerRemoval, RemoveJobTakesOutOnlyWaitingJobs)
{
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        manager->removeJob(id(i));
    }
    manager->removeJob(QUuid::createUuid()); // no such job: nothing to write
    EXPECT_EQ(titles(manager->jobs()), (std::vector<std::string>{"B", "C", "D", "E"}));
    EXPECT_FALSE(manager->statuses().contains(id(0)));
    EXPECT_EQ(writes(), 2);
    EXPECT_FALSE(manager->completionSummary().has_value());
}

TEST_F(QueueManagerRemoval, RemoveJobsWithNoWaitingJobAmongThemChangesAndWritesNothing)
{
    manager->removeJobs({id(1), id(2), id(3), id(4), QUuid::createUuid()});
    EXPECT_EQ(manager->jobs(), jobs);
    EXPECT_EQ(writes(), 0);
    EXPECT_TRUE(manager->completionSummary().has_value());
}

TEST_F(QueueManagerRemoval, RemoveJobsTakesOutTheWaitingOnesInOneWrite)
{
    QSignalSpy statusesChanged(manager.get(), &QueueManager::statusesChanged);
    manager->removeJobs({id(0), id(1), id(2), id(5)});
    EXPECT_EQ(titles(manager->jobs()), (std::vector<std::string>{"B", "C", "D", "E"}));
    EXPECT_EQ(manager->statuses().size(), 4u);
    EXPECT_EQ(statusesChanged.count(), 1);
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(titles(store_->load()), (std::vector<std::string>{"B", "D"})); // running and failed are kept on disk
    EXPECT_FALSE(manager->completionSummary().has_value());
}

TEST_F(QueueManagerRemoval, RemoveUnlessRunningKeepsOnlyTheRunningJob)
{
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        manager->removeUnlessRunning(id(i));
    }
    manager->removeUnlessRunning(QUuid::createUuid());
    EXPECT_EQ(titles(manager->jobs()), (std::vector<std::string>{"B"}));
    EXPECT_EQ(writes(), 5);
}

TEST_F(QueueManagerRemoval, ClearFinishedKeepsWaitingAndRunningJobsAndKeepsTheSummaryDuringARun)
{
    Access::setProcessing(*manager, true);
    manager->clearFinished();
    EXPECT_EQ(titles(manager->jobs()), (std::vector<std::string>{"A", "B", "F"}));
    EXPECT_EQ(manager->statuses().size(), 2u); // A and B; F never had one
    EXPECT_EQ(writes(), 1);
    EXPECT_TRUE(manager->completionSummary().has_value());
}

TEST_F(QueueManagerTest, ClearFinishedWithNothingFinishedStillWrites)
{
    auto manager = managerWith({{exportJob("A"), std::nullopt}});
    manager->clearFinished();
    EXPECT_EQ(titles(manager->jobs()), (std::vector<std::string>{"A"}));
    EXPECT_EQ(writes(), 1);
}

// --- Cancelling ---

TEST_F(QueueManagerTest, CancelJobActsOnlyOnTheRunningActiveJob)
{
    // GIVEN A running as the active job, its task waiting, and B queued
    const QueueJob a = exportJob("A"), b = exportJob("B");
    auto manager = managerWith({{a, QueueJobStatus::running({})}, {b, std::nullopt}});
    auto latch = std::make_shared<sk::AsyncLatch>();
    const auto task =
        sk::TaskHandle<QueueJobOutcome>::start([latch](std::stop_token stop) -> QCoro::Task<QueueJobOutcome> {
            co_await latch->wait(stop);
            co_return exportDone;
        });
    Access::setActiveJob(*manager, a.id, task);

    // WHEN the waiting job and an unknown one are cancelled, nothing happens
    manager->cancelJob(b.id);
    manager->cancelJob(QUuid::createUuid());
    EXPECT_TRUE(Access::userCancelled(*manager).empty());
    EXPECT_FALSE(task.isCancelled());

    // WHEN the running job is cancelled, it is marked and its task is told to stop
    manager->cancelJob(a.id);
    EXPECT_EQ(Access::userCancelled(*manager), std::set<QUuid>{a.id});
    EXPECT_TRUE(task.isCancelled());
    EXPECT_THROW(test::runTask(task.value()), sk::CancellationError);
    EXPECT_EQ(writes(), 0);
}

// --- Routing retry ---

TEST_F(QueueManagerTest, RetryRoutingShowsTheRetryThenMergesTheRerunWithoutWriting)
{
    struct Case {
        std::int64_t failed;
        const char* detail;
    };
    for (const Case& c : {Case{1, "Retrying routing (1 track)…"}, Case{3, "Retrying routing (3 tracks)…"}}) {
        SCOPED_TRACE(c.detail);
        // GIVEN a finished import with failed assignments, a rerun that is held, and a summary shown
        automation_.reruns.clear();
        automation_.gate = std::make_shared<sk::AsyncLatch>();
        const AutomationOutcome before = importWithFailedRoutes(c.failed);
        const QueueJob job = importJob("Drums");
        auto manager = managerWith({{job, QueueJobStatus::completed(QueueJobOutcome::importJob(before))}});
        Access::setSummary(*manager, "1 of 1 done.");
        automation_.result = {{"Track 1 not routed (again)"}, {before.failedRouteAssignments.front()}};

        // WHEN the routing is retried
        manager->retryRouting(job.id);

        // THEN the job runs with the retry's detail, counts as running and cannot be removed
        EXPECT_EQ(manager->statusOf(job.id), QueueJobStatus::running(JobProgress{0, c.detail, {}}));
        EXPECT_EQ(manager->overallFraction(), 0.0);
        manager->removeUnlessRunning(job.id);
        EXPECT_EQ(manager->jobs().size(), 1u);
        test::drainEvents();
        ASSERT_EQ(automation_.reruns.size(), 1u);
        EXPECT_EQ(automation_.reruns[0], before.failedRouteAssignments);

        // WHEN the rerun returns with one assignment still failing
        automation_.gate->open();
        test::drainEvents();

        // THEN the outcome has the new failures and the others counted as routed; nothing is written
        AutomationOutcome expected = before;
        expected.routingFailures = {"Track 1 not routed (again)"};
        expected.routedTrackCount = before.routedTrackCount + (c.failed - 1);
        expected.failedRouteAssignments = {before.failedRouteAssignments.front()};
        EXPECT_EQ(manager->statusOf(job.id), QueueJobStatus::completed(QueueJobOutcome::importJob(expected)));
        EXPECT_EQ(manager->completionSummary(), "1 of 1 done.");
        EXPECT_EQ(writes(), 0);

        // AND a second retry may begin
        manager->retryRouting(job.id);
        EXPECT_TRUE(manager->statusOf(job.id).is<QueueJobStatus::Running>());
        automation_.gate->open();
        test::drainEvents();
    }
}

TEST_F(QueueManagerTest, RetryRoutingDoesNothingWhenItsConditionsDoNotHold)
{
    const AutomationOutcome routable = importWithFailedRoutes(2);
    struct Case {
        const char* name;
        QueueJob job;
        std::optional<QueueJobStatus> status;
        bool duringRun;
    };
    const std::vector<Case> cases{
        {"export job", exportJob("E"), QueueJobStatus::completed(exportDone), false},
        {"no failed assignments", importJob("I"),
         QueueJobStatus::completed(QueueJobOutcome::importJob(AutomationOutcome{.routedTrackCount = 4})), false},
        {"failed job", importJob("I"), QueueJobStatus::failed("x", QueueJobOutcome::importJob(routable)), false},
        {"queued job", importJob("I"), QueueJobStatus::queued(), false},
        {"no status", importJob("I"), std::nullopt, false},
        {"during a run", importJob("I"), QueueJobStatus::completed(QueueJobOutcome::importJob(routable)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto manager = managerWith({{c.job, c.status}});
        if (c.duringRun) {
            Access::setEngineTask(*manager,
                                  sk::TaskHandle<void>::start([](std::stop_token) -> QCoro::Task<void> { co_return; }));
        }
        const QueueJobStatus before = manager->statusOf(c.job.id);
        manager->retryRouting(c.job.id);
        test::drainEvents();
        EXPECT_EQ(manager->statusOf(c.job.id), before);
        EXPECT_TRUE(automation_.reruns.empty());
    }
}

TEST_F(QueueManagerTest, RetryRoutingIsRefusedWhileAnotherRetryRuns)
{
    // GIVEN two finished imports with failed routing, the first one's retry under way
    const QueueJob first = importJob("First"), second = importJob("Second");
    const auto done = QueueJobStatus::completed(QueueJobOutcome::importJob(importWithFailedRoutes(1)));
    auto manager = managerWith({{first, done}, {second, done}});
    manager->retryRouting(first.id);

    // WHEN the second is retried meanwhile
    manager->retryRouting(second.id);
    test::drainEvents();

    // THEN only the first reran
    EXPECT_EQ(manager->statusOf(second.id), done);
    EXPECT_EQ(automation_.reruns.size(), 1u);
}

// --- Revealing the output ---

TEST_F(QueueManagerTest, RevealOutputOpensOnlyAnExistingDirectory)
{
    const fs::path folder = root_.path() / "Bounces";
    fs::create_directories(folder);
    const fs::path file = root_.path() / "Mix.wav";
    std::ofstream(file) << "RIFF";
    const fs::path missing = root_.path() / "Not There";

    struct Case {
        const char* name;
        QueueJob job;
        std::vector<fs::path> opened;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases{
        {"a directory", exportJob("dir", folder), {fs::canonical(folder)}, {}},
        {"a missing path",
         exportJob("missing", missing),
         {},
         {"QueueManager: output folder is not an existing directory, not revealed: " + missing.string()}},
        {"a file",
         exportJob("file", file),
         {},
         {"QueueManager: output folder is not an existing directory, not revealed: " + file.string()}},
        {"no output folder", importJob("import"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a job whose output folder is this path
        auto manager = managerWith({{c.job, QueueJobStatus::completed(exportDone)}});
        opened_.clear();
        sk::log::ScopedCapture log;

        // WHEN its output is revealed
        manager->revealOutput(c.job.id);

        // THEN only a directory reaches the desktop; anything else leaves one line
        EXPECT_EQ(opened_, c.opened);
        EXPECT_EQ(log.lines(), c.lines);
    }
}

TEST_F(QueueManagerTest, RevealOutputOfAnUnknownJobDoesNothing)
{
    auto manager = managerWith({{exportJob("dir", root_.path()), std::nullopt}});
    sk::log::ScopedCapture log;
    manager->revealOutput(QUuid::createUuid());
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(QueueManagerTest, DismissingTheSummaryAndDecliningASwitchClearOnlyTheirField)
{
    auto manager = managerWith({{exportJob("A"), std::nullopt}});
    Access::setSummary(*manager, "1 of 1 done.");
    QSignalSpy summaryChanged(manager.get(), &QueueManager::completionSummaryChanged);
    QSignalSpy switchChanged(manager.get(), &QueueManager::pendingSessionSwitchChanged);
    manager->dismissCompletionSummary();
    manager->declineSessionSwitch();
    EXPECT_FALSE(manager->completionSummary().has_value());
    EXPECT_FALSE(manager->pendingSessionSwitch().has_value());
    EXPECT_EQ(summaryChanged.count(), 1);
    EXPECT_EQ(switchChanged.count(), 1);
    EXPECT_EQ(manager->jobs().size(), 1u);
    EXPECT_EQ(writes(), 0);
}

} // namespace
} // namespace quenda
