#pragma once

// The whole road of a queued job over the simulated Pro Tools: a queue manager over a real queue
// file in a temporary store root and the shared background persister, its engine handing each
// job to the production job runner, which opens sessions over PTSL through the session manager
// and calls an automation stand-in. Everything runs on the world's virtual time.

#include "tests/sim/QuietDriver.h"
#include "tests/sim/SessionManagerWorld.h"

#include <Quenda2/automation/DAWAutomation.h>
#include <Quenda2/queue/QueueManager.h>
#include <Quenda2/queue/SessionQueueJobRunner.h>
#include <Quenda2/session/BackgroundPersister.h>
#include <Quenda2/session/QueueStore.h>

#include <analytics/capture/Analytics.h>
#include <analytics/tests/fakes/RecordingAnalyticsSink.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quenda::test {

// One call the automation received, with the session open at that moment.
struct RoadCall {
    std::string operation;                   // "exportAudio", "organize", "importAudio"
    std::string openInProTools;              // the file Pro Tools holds; "" when none
    std::string published;                   // the session manager's current session file; "" when none
    std::vector<std::string> tracksToDelete; // what an organise pass was asked to delete

    bool operator==(const RoadCall&) const = default;
};

inline void PrintTo(const RoadCall& call, std::ostream* out)
{
    *out << call.operation << " with '" << call.openInProTools << "' open, '" << call.published << "' published";
    for (const std::string& name : call.tracksToDelete) {
        *out << ", deleting '" << name << "'";
    }
}

// What one call of the automation does: its progress reports, then its work, during which Pro
// Tools may quit, then its error or its outcome.
struct RoadScript {
    std::vector<ExportProgress> exportReports;
    std::vector<ImportProgress> importReports;
    std::chrono::nanoseconds takes{0};                          // the work after the reports
    std::optional<std::chrono::nanoseconds> proToolsQuitsAfter; // counted from the reports
    std::exception_ptr error;
    ExportOutcome exportOutcome;
    AutomationOutcome outcome;
};

// Stands in for the automation until the real one drives Pro Tools: records each call and answers
// with the next script of its operation (none left: a clean outcome at once).
class RoadAutomation final : public DAWAutomation {
public:
    explicit RoadAutomation(ProToolsWorld& pt) : pt_(pt) {}
    void readPublishedSessionFrom(const SessionManager& manager) { manager_ = &manager; }

    std::vector<RoadCall> calls;
    std::deque<RoadScript> exports;
    std::deque<RoadScript> organizes;

    QCoro::Task<AutomationOutcome> importAudio(MultiTrackImportData, ImportProgressHandler, std::stop_token) override
    {
        record("importAudio", {});
        co_return AutomationOutcome{};
    }
    QCoro::Task<RoutingRetryResult> rerunRoutingPass(std::vector<RouteAssignment>) override
    {
        co_return RoutingRetryResult{};
    }
    QCoro::Task<AutomationOutcome> organize(MultiTrackImportData data, ImportProgressHandler progress,
                                            std::stop_token) override
    {
        record("organize", data.tracksToDelete);
        const RoadScript script = next(organizes);
        for (const ImportProgress& report : script.importReports) {
            progress(report);
        }
        co_await work(script);
        co_return script.outcome;
    }
    QCoro::Task<ExportOutcome> exportAudio(ExportData, ExportProgressHandler progress, std::stop_token) override
    {
        record("exportAudio", {});
        const RoadScript script = next(exports);
        for (const ExportProgress& report : script.exportReports) {
            progress(report);
        }
        co_await work(script);
        co_return script.exportOutcome;
    }

private:
    static RoadScript next(std::deque<RoadScript>& scripts)
    {
        if (scripts.empty()) {
            return {};
        }
        RoadScript script = std::move(scripts.front());
        scripts.pop_front();
        return script;
    }
    void record(std::string operation, std::vector<std::string> tracksToDelete)
    {
        RoadCall call{std::move(operation), {}, {}, std::move(tracksToDelete)};
        if (const std::optional<ptsim::Session> held = pt_.proTools.session()) {
            call.openInProTools = held->sessionFile().filename().string();
        }
        if (manager_ && manager_->currentSession() && manager_->currentSession()->path) {
            call.published = manager_->currentSession()->path->filename().string();
        }
        calls.push_back(std::move(call));
    }
    QCoro::Task<void> work(const RoadScript& script)
    {
        if (script.proToolsQuitsAfter) {
            pt_.quitProToolsAfter(*script.proToolsQuitsAfter);
        }
        if (script.takes > std::chrono::nanoseconds(0)) {
            co_await pt_.world.time.sleep(script.takes);
        }
        if (script.error) {
            std::rethrow_exception(script.error);
        }
    }

    ProToolsWorld& pt_;
    const SessionManager* manager_ = nullptr;
};

// Puts the recording sink in for the test's lifetime and the dropping one back after it.
struct RecordedAnalytics {
    RecordedAnalytics() { analytics::Analytics::setSink(sink); }
    ~RecordedAnalytics() { analytics::Analytics::setSink(std::make_shared<analytics::NoopAnalyticsSink>()); }

    // Each captured event as "<name>" or "<name> <type> <outcome>".
    std::vector<std::string> events() const
    {
        std::vector<std::string> out;
        for (const analytics::RecordingAnalyticsSink::Call& call : sink->calls()) {
            std::string line = call.name;
            for (const char* key : {"type", "outcome"}) {
                if (const sk::coding::Value* value = call.properties.find(key)) {
                    if (const auto* text = value->as<std::string>()) {
                        line += " " + *text;
                    }
                }
            }
            out.push_back(line);
        }
        return out;
    }

    std::shared_ptr<analytics::RecordingAnalyticsSink> sink = std::make_shared<analytics::RecordingAnalyticsSink>();
};

struct QueueRoadWorld {
    QueueRoadWorld()
        : automation(pt)
        , sessions(pt, &automation)
        , runner(std::make_shared<SessionQueueJobRunner>(
              sessions.manager,
              SessionQueueJobRunner::Services{pt.world.workspace, pt.world.time, pt.world.time, logsFolder()}))
        , queue(makeManager())
    {
        automation.readPublishedSessionFrom(sessions.manager);
    }
    ~QueueRoadWorld()
    {
        // The writes handed over reach the disk before the store root goes.
        queue.reset();
        flush();
    }

    // A queue manager over the store root, as at the program's next start.
    std::unique_ptr<QueueManager> makeManager()
    {
        return std::make_unique<QueueManager>(QueueManager::Services{runner, std::make_shared<QueueStore>(queueFile()),
                                                                     persister, automation, *defaults,
                                                                     pt.world.workspace, pt.world.time});
    }
    std::filesystem::path queueFile() const
    {
        return std::filesystem::path(storeRoot.path().toStdString()) / "queue.vbin";
    }
    std::filesystem::path logsFolder() const { return std::filesystem::path(logs.path().toStdString()); }
    // Every write handed to the persister is on disk.
    void flush() { runTask(persister->drainedForTesting()); }

    QueueJob enqueueExport(const std::string& title, const std::filesystem::path& session,
                           std::vector<std::string> prints)
    {
        ExportJobPayload payload{.sessionName = session.stem().string(), .sessionPath = session.string()};
        for (std::string& name : prints) {
            Print print;
            print.name = std::move(name);
            payload.exportData.prints.push_back(std::move(print));
        }
        payload.exportData.includeMaster = true;
        return queue->enqueue(QueueJobKind::export_(std::move(payload)), title, "", QUuid::createUuid());
    }
    QueueJob enqueueOrganize(const std::string& title, std::optional<std::filesystem::path> session,
                             std::vector<std::string> tracksToDelete)
    {
        ImportJobPayload payload;
        payload.isOrganize = true;
        payload.data.tracksToDelete = std::move(tracksToDelete);
        if (session) {
            payload.sessionPath = session->string();
        }
        return queue->enqueue(QueueJobKind::importJob(std::move(payload)), title, "", QUuid::createUuid());
    }

    // Starts the queue with `action` and runs until the run has ended.
    void run(const std::function<void()>& action)
    {
        action();
        EXPECT_TRUE(runUntil([this] { return !queue->isProcessing(); })) << "the run did not end";
    }

    // Lets the main loop and virtual time run until `until` holds.
    bool runUntil(const std::function<bool()>& until, std::chrono::nanoseconds limit = std::chrono::seconds(60))
    {
        return runUntilQuiet(pt.world.time, activity, until, limit, std::chrono::seconds(20));
    }

    ProToolsWorld pt;
    QTemporaryDir logs;
    QTemporaryDir storeRoot;
    MainThreadActivity activity;
    RoadAutomation automation;
    SessionManagerWorld sessions;
    std::shared_ptr<SessionQueueJobRunner> runner;
    std::shared_ptr<BackgroundPersister> persister = std::make_shared<BackgroundPersister>();
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    std::unique_ptr<QueueManager> queue;
};

} // namespace quenda::test
