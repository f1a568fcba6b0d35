#pragma once

// What the queue manager's tests share: an in-memory queue file, an automation whose routing
// rerun waits for the test, job builders, and a fixture over a manager with a recording opener.

#include <Quenda2/automation/DAWAutomation.h>
#include <Quenda2/queue/QueueManager.h>
#include <Quenda2/session/BackgroundPersister.h>
#include <Quenda2/session/QueueStoring.h>

#include "tests/support/FixtureSupport.h"

#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>
#include <SystemKit/workspace/Workspace.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <filesystem>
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

namespace queuetest {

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

    QCoro::Task<AutomationOutcome> importAudio(MultiTrackImportData, ImportProgressHandler, std::stop_token) override
    {
        co_return AutomationOutcome{};
    }
    QCoro::Task<RoutingRetryResult> rerunRoutingPass(std::vector<RouteAssignment> assignments) override
    {
        reruns.push_back(std::move(assignments));
        const std::shared_ptr<sk::AsyncLatch> held = gate;
        co_await held->wait();
        RoutingRetryResult answer = result; // a copy: co_return moves from the field itself
        co_return answer;
    }
    QCoro::Task<AutomationOutcome> organize(MultiTrackImportData, ImportProgressHandler, std::stop_token) override
    {
        co_return AutomationOutcome{};
    }
    QCoro::Task<ExportOutcome> exportAudio(ExportData, ExportProgressHandler, std::stop_token) override
    {
        co_return ExportOutcome{};
    }
};

inline QueueJob exportJob(const std::string& title, std::optional<fs::path> folder = std::nullopt)
{
    ExportJobPayload payload{.sessionName = "Mix"};
    if (folder) {
        payload.exportData.location = ExportLocation{.isSessionFolder = false, .customDirectory = folder->string()};
    }
    return QueueJob{QUuid::createUuid(), title, "", QueueJobKind::export_(std::move(payload)), {}, std::nullopt};
}

inline QueueJob importJob(const std::string& title, bool organize = false)
{
    ImportJobPayload payload;
    payload.isOrganize = organize;
    QueueJob job;
    job.id = QUuid::createUuid();
    job.title = title;
    job.kind = QueueJobKind::importJob(std::move(payload));
    return job;
}

inline std::vector<std::string> titles(const std::vector<QueueJob>& jobs)
{
    std::vector<std::string> out;
    for (const QueueJob& job : jobs) {
        out.push_back(job.title);
    }
    return out;
}

inline AutomationOutcome importWithFailedRoutes(std::int64_t failedCount)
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
            QueueManager::Services{runner_, store_, persister_, automation_, *defaults_, workspace_, clock_});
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
    std::shared_ptr<QueueJobRunning> runner_; // none unless a test runs jobs
    std::unique_ptr<sk::UserDefaults> defaults_ = sk::UserDefaults::inMemory();
    sk::Workspace workspace_{root_.path() / "apps"};
    std::vector<fs::path> opened_;
    int savesBefore_ = 0;
};

inline const QueueJobOutcome exportDone = QueueJobOutcome::export_(ExportOutcome{});

} // namespace queuetest
} // namespace quenda
