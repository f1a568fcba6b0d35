#include "QueueManagerTestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenda::queuetest {
namespace {

namespace fs = std::filesystem;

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

TEST_F(QueueManagerTest, StatusLineReadsTheStatusesInQueueOrderAndTheProcessingFlag)
{
    // GIVEN a completed job, a running one, one without a status and a queued one
    auto manager = managerWith({{exportJob("A"), QueueJobStatus::completed(exportDone)},
                                {exportJob("B"), QueueJobStatus::running({})},
                                {exportJob("C"), std::nullopt},
                                {exportJob("D"), QueueJobStatus::queued()}});
    // THEN the line counts the job without a status as waiting, during a run and after it
    Access::setProcessing(*manager, true);
    EXPECT_EQ(manager->statusLine(), "Processing 1 of 4…");
    Access::setProcessing(*manager, false);
    EXPECT_EQ(manager->statusLine(), "1 of 4 done.");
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

TEST_F(QueueManagerRemoval, MarkingReopenedMarksOnlyTheFailedJobKeepingItsMessageAndWritesNothing)
{
    const auto before = manager->statuses();
    QSignalSpy statusesChanged(manager.get(), &QueueManager::statusesChanged);

    for (std::size_t i = 0; i < jobs.size(); ++i) {
        manager->markReopened(id(i));
    }
    manager->markReopened(id(3)); // marked once: no second change
    manager->markReopened(QUuid::createUuid());

    QueueJobStatus::Failed reopened{"x"};
    reopened.reopened = true;
    auto expected = before;
    expected.insert_or_assign(id(3), QueueJobStatus{reopened});
    EXPECT_EQ(manager->statuses(), expected);
    EXPECT_EQ(manager->jobs(), jobs);
    EXPECT_EQ(statusesChanged.count(), 1);
    EXPECT_EQ(writes(), 0);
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

} // namespace
} // namespace quenda::queuetest
