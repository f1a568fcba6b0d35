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

TEST_F(QueueManagerTest, RetryRoutingShowsTheRetryThenMergesTheRerunAndWritesTheEnd)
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

        // THEN the outcome has the new failures and the others counted as routed; the retry's end
        // is written, the completed job left out of the store as every completed job is
        AutomationOutcome expected = before;
        expected.routingFailures = {"Track 1 not routed (again)"};
        expected.routedTrackCount = before.routedTrackCount + (c.failed - 1);
        expected.failedRouteAssignments = {before.failedRouteAssignments.front()};
        EXPECT_EQ(manager->statusOf(job.id), QueueJobStatus::completed(QueueJobOutcome::importJob(expected)));
        EXPECT_EQ(manager->completionSummary(), "1 of 1 done.");
        EXPECT_EQ(writes(), 1);
        EXPECT_TRUE(store_->load().empty());

        // AND a second retry may begin
        manager->retryRouting(job.id);
        EXPECT_TRUE(manager->statusOf(job.id).is<QueueJobStatus::Running>());
        automation_.gate->open();
        test::drainEvents();
        settle(); // its end is written before the next case counts writes
    }
}

TEST_F(QueueManagerTest, AQueueWriteDuringARoutingRetryStoresTheJobAsTheCompletedJobItIs)
{
    // GIVEN a finished import whose routing retry is held
    automation_.gate = std::make_shared<sk::AsyncLatch>();
    const AutomationOutcome before = importWithFailedRoutes(2);
    const QueueJob job = importJob("Drums");
    auto manager = managerWith({{job, QueueJobStatus::completed(QueueJobOutcome::importJob(before))}});
    manager->retryRouting(job.id);
    ASSERT_TRUE(manager->statusOf(job.id).is<QueueJobStatus::Running>());

    // WHEN another job is queued meanwhile, which writes the queue
    const QueueJob other =
        manager->enqueue(QueueJobKind::importJob(ImportJobPayload{}), "Later", "", QUuid::createUuid());
    settle();

    // THEN the store holds the new job alone: the retried import is not stored as waiting, so a
    // restart would not import it a second time
    std::vector<QueueJob> stored = store_->load();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().id, other.id);
    automation_.gate->open();
    test::drainEvents();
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

TEST_F(QueueManagerTest, RevealOutputOpensOnlyAnExistingDirectoryAndTellsWhatItCouldNotShow)
{
    const fs::path folder = root_.path() / "Bounces";
    fs::create_directories(folder);
    const fs::path file = root_.path() / "Mix.wav";
    std::ofstream(file) << "RIFF";
    const fs::path missing = root_.path() / "Not There";
    using Reason = RevealFailure::Reason;

    struct Case {
        const char* name;
        QueueJob job;
        bool desktopOpens;
        std::vector<fs::path> opened;
        std::optional<RevealFailure> told;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases{
        {"a directory", exportJob("dir", folder), true, {fs::canonical(folder)}, std::nullopt, {}},
        {"a directory the desktop opens nothing for",
         exportJob("dir", folder),
         false,
         {fs::canonical(folder)},
         RevealFailure{Reason::notOpened, folder},
         {"QueueManager: the desktop did not open the output folder: " + folder.string()}},
        {"a missing path",
         exportJob("missing", missing),
         true,
         {},
         RevealFailure{Reason::notAFolder, missing},
         {"QueueManager: output folder is not an existing directory, not revealed: " + missing.string()}},
        {"a file",
         exportJob("file", file),
         true,
         {},
         RevealFailure{Reason::notAFolder, file},
         {"QueueManager: output folder is not an existing directory, not revealed: " + file.string()}},
        {"no output folder", importJob("import"), true, {}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a job whose output folder is this path, and a desktop that opens folders or not
        auto manager = managerWith({{c.job, QueueJobStatus::completed(exportDone)}});
        opened_.clear();
        workspace_.setFolderOpener([this, &c](const fs::path& opening) {
            opened_.push_back(opening);
            return c.desktopOpens;
        });
        sk::log::ScopedCapture log;

        // WHEN its output is revealed
        const std::optional<RevealFailure> told = manager->revealOutput(c.job.id);

        // THEN only a directory reaches the desktop; anything else, and a folder the desktop did
        // not open, is told back with its path and leaves one line
        EXPECT_EQ(opened_, c.opened);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(log.lines(), c.lines);
    }
}

TEST_F(QueueManagerTest, RevealOutputOfAnUnknownJobDoesNothing)
{
    auto manager = managerWith({{exportJob("dir", root_.path()), std::nullopt}});
    sk::log::ScopedCapture log;
    EXPECT_EQ(manager->revealOutput(QUuid::createUuid()), std::nullopt);
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(QueueManagerTest, AFolderNothingOpenedAfterTheDesktopTookItIsToldLaterAndLogged)
{
    const fs::path folder = root_.path() / "Bounces";
    fs::create_directories(folder);
    const std::string line = "QueueManager: nothing opened the output folder: " + folder.string() +
                             ": No program on this desktop opens folders.";
    struct Case {
        const char* name;
        std::optional<std::string> failure; // what the desktop finds afterwards
        bool managerGone;                   // the manager ended before the desktop told
        std::vector<RevealFailure> told;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases{
        {"a program opened it", std::nullopt, false, {}, {}},
        {"no program opened it",
         "No program on this desktop opens folders.",
         false,
         {RevealFailure{RevealFailure::Reason::notOpened, folder}},
         {line}},
        {"no program opened it, told after the manager ended", "No program on this desktop opens folders.", true, {},
         {line}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a desktop that takes the folder and tells later whether anything opened it
        auto manager = managerWith({{exportJob("dir", folder), QueueJobStatus::completed(exportDone)}});
        sk::FolderOpenOutcome outcome;
        workspace_.setReportingFolderOpener([&outcome](const fs::path&, sk::FolderOpenOutcome told) {
            outcome = std::move(told);
            return true;
        });
        std::vector<RevealFailure> told;
        QObject::connect(manager.get(), &QueueManaging::revealFailed,
                         [&told](const RevealFailure& failure) { told.push_back(failure); });
        sk::log::ScopedCapture log;

        // WHEN its output is revealed, nothing is told back yet
        EXPECT_EQ(manager->revealOutput(manager->jobs().front().id), std::nullopt);
        EXPECT_TRUE(log.lines().empty());
        ASSERT_TRUE(outcome);

        // THEN when the desktop tells, a folder nothing opened leaves one line and reaches the
        // screen, if one is still there to show it
        if (c.managerGone) {
            manager.reset();
        }
        outcome(c.failure);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(log.lines(), c.lines);
    }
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
} // namespace quenda::queuetest
