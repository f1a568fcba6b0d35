#pragma once

// The whole road of a queued job over the simulated Pro Tools: a queue manager over a real queue
// file in a temporary store root and the shared background persister, its engine handing each
// job to the production job runner, which opens sessions over PTSL through the session manager
// and calls the production automation over the simulator, recording each call. Everything runs
// on the world's virtual time.

#include "tests/sim/AutomationStage.h"
#include "tests/sim/QuietDriver.h"
#include "tests/sim/SessionManagerWorld.h"

#include <Quenda2/automation/DAWAutomation.h>
#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>
#include <Quenda2/queue/QueueManager.h>
#include <Quenda2/queue/SessionQueueJobRunner.h>
#include <Quenda2/session/BackgroundPersister.h>
#include <Quenda2/queue/QueueStore.h>

#include <analytics/capture/Analytics.h>
#include <analytics/tests/fakes/RecordingAnalyticsSink.h>

#include <ProToolsSimulator/tests/support/ToneFiles.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdint>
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

// Records each call and runs the production automation over the world's Pro Tools.
class RoadAutomation final : public DAWAutomation {
public:
    explicit RoadAutomation(ProToolsWorld& pt)
        : pt_(pt)
        , ops_(pt.world.time, pt.world.workspace)
        , stage_(pt.ptsl(), ops_, pt.world.time, pt.world.workspace)
    {
    }
    void readPublishedSessionFrom(const SessionManager& manager) { manager_ = &manager; }
    // The window operations the automation waits on Pro Tools' windows through.
    DAWWindowOps& windowOps() { return ops_; }
    // The defaults the automation keeps the host palette in: the application's one set.
    sk::UserDefaults& defaults() { return *stage_.defaults; }

    std::vector<RoadCall> calls;
    // Every progress report the exports sent, in order.
    std::vector<ExportProgress> exportReports;
    // Runs as each export reaches the automation, before it starts (a test arranging Pro Tools).
    std::function<void()> atExportStart;
    // Runs on each export progress report, before the job runner sees it.
    std::function<void(const ExportProgress&)> onExportProgress;

    QCoro::Task<AutomationOutcome> importAudio(MultiTrackImportData data, ImportProgressHandler progress,
                                               std::stop_token stop) override
    {
        record("importAudio", {});
        auto importing = stage_.automation.importAudio(std::move(data), std::move(progress), std::move(stop));
        co_return co_await std::move(importing);
    }
    QCoro::Task<RoutingRetryResult> rerunRoutingPass(std::vector<RouteAssignment> assignments) override
    {
        auto routing = stage_.automation.rerunRoutingPass(std::move(assignments));
        co_return co_await std::move(routing);
    }
    QCoro::Task<AutomationOutcome> organize(MultiTrackImportData data, ImportProgressHandler progress,
                                            std::stop_token stop) override
    {
        record("organize", data.tracksToDelete);
        auto organizing = stage_.automation.organize(std::move(data), std::move(progress), std::move(stop));
        co_return co_await std::move(organizing);
    }
    QCoro::Task<ExportOutcome> exportAudio(ExportData data, ExportProgressHandler progress,
                                           std::stop_token stop) override
    {
        record("exportAudio", {});
        if (atExportStart) {
            atExportStart();
        }
        ExportProgressHandler seen = [this, progress = std::move(progress)](const ExportProgress& report) {
            exportReports.push_back(report);
            if (onExportProgress) {
                onExportProgress(report);
            }
            if (progress) {
                progress(report);
            }
        };
        auto exporting = stage_.automation.exportAudio(std::move(data), std::move(seen), std::move(stop));
        co_return co_await std::move(exporting);
    }

private:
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

    ProToolsWorld& pt_;
    ProToolsWindowOps ops_;
    AutomationStage stage_;
    const SessionManager* manager_ = nullptr;
};

// A session file written by a Pro Tools of its own (this world's stays untouched): a new session
// "<name>" in `folder`, as `edit` leaves it.
inline std::filesystem::path writeSessionFile(const std::filesystem::path& folder, const std::string& name,
                                              const std::function<void(ptsim::Session&)>& edit)
{
    ptsim::ProTools maker;
    ptsim::NewSession wanted;
    wanted.name = name;
    wanted.location = folder;
    maker.createSession(wanted);
    maker.editSession(edit);
    const std::filesystem::path file = maker.session()->sessionFile();
    maker.closeSession(true);
    return file;
}

// The track appended to the session with one clip over the session's first `frames` samples, of
// a file of its own that holds its tone: 220 Hz times its position + 1, at amplitude 0.2.
inline void addTrackWithClip(ptsim::Session& session, ptsim::Track track, long long frames)
{
    const ptsim::AudioFile file{"file-" + track.id, session.audioFolder() / (track.name + ".wav"), 1, frames,
                                session.sampleRate};
    ptsim::test::writeSineFile(file, ptsim::test::trackToneFrequency(session.tracks.size()));
    session.clips.push_back({"clip-" + track.id, track.name, track.id, file.id, 0, 0, frames});
    session.files.push_back(file);
    session.tracks.push_back(std::move(track));
}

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
              SessionQueueJobRunner::Services{pt.world.workspace,
                                              pt.world.time,
                                              pt.world.time,
                                              logsFolder(),
                                              {&pt.ptsl()},
                                              {&automation.windowOps()}}))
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
                                                                     persister, automation, automation.defaults(),
                                                                     pt.world.workspace, pt.world.time});
    }
    std::filesystem::path queueFile() const
    {
        return std::filesystem::path(storeRoot.path().toStdString()) / "queue.vbin";
    }
    std::filesystem::path logsFolder() const { return std::filesystem::path(logs.path().toStdString()); }
    // Every write handed to the persister is on disk.
    void flush() { runTask(persister->drainedForTesting()); }

    // A session file on disk, not open in Pro Tools, whose mono audio tracks each hold a clip over
    // the first second: what an export of them renders.
    std::filesystem::path saveSessionFile(const std::string& name, const std::vector<std::string>& tracks)
    {
        return writeSessionFile(std::filesystem::path(sessionFiles.path().toStdString()), name,
                                [&](ptsim::Session& session) {
                                    for (const std::string& track : tracks) {
                                        addTrackWithClip(session, ptsim::makeTrack(track), session.sampleRate);
                                    }
                                });
    }

    // An export of the session: each print solos the track of its name, then the Master print, in
    // WAV at 48 kHz and 24 bits from Out 1-2.
    QueueJob enqueueExport(const std::string& title, const std::filesystem::path& session,
                           std::vector<std::string> prints)
    {
        ExportJobPayload payload{.sessionName = session.stem().string(), .sessionPath = session.string()};
        for (std::string& name : prints) {
            Print print;
            print.index = static_cast<std::int64_t>(payload.exportData.prints.size());
            print.tracks.push_back(ptk::Track{.name = name});
            print.name = std::move(name);
            payload.exportData.prints.push_back(std::move(print));
        }
        payload.exportData.includeMaster = true;
        payload.exportData.routeOutput = RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt};
        payload.exportData.sampleRate = 48000;
        payload.exportData.bitDepth = 24;
        return enqueue(title, std::move(payload));
    }
    QueueJob enqueue(const std::string& title, ExportJobPayload payload)
    {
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

    // Starts the queue with `action` and runs until the run has ended, within `limit` of virtual time.
    void run(const std::function<void()>& action, std::chrono::nanoseconds limit = std::chrono::seconds(60))
    {
        action();
        EXPECT_TRUE(runUntil([this] { return !queue->isProcessing(); }, limit)) << "the run did not end";
    }

    // Lets the main loop and virtual time run until `until` holds.
    bool runUntil(const std::function<bool()>& until, std::chrono::nanoseconds limit = std::chrono::seconds(60))
    {
        return runUntilQuiet(pt.world.time, activity, until, limit, std::chrono::seconds(20),
                             [this] { return pt.callInMotion(); });
    }

    ProToolsWorld pt;
    QTemporaryDir sessionFiles;
    QTemporaryDir logs;
    QTemporaryDir storeRoot;
    MainThreadActivity activity;
    RoadAutomation automation;
    SessionManagerWorld sessions;
    std::shared_ptr<SessionQueueJobRunner> runner;
    std::shared_ptr<BackgroundPersister> persister = std::make_shared<BackgroundPersister>();
    std::unique_ptr<QueueManager> queue;
};

} // namespace quenda::test
