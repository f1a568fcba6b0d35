#pragma once

// A session manager over a simulated Pro Tools: the production PTSL repository through the
// world's PTSL client, launching and finding Pro Tools through the world's workspace, on the
// world's virtual time. Its probes look where the program's own do: the workspace for the
// process, a TCP connect for the PTSL port, Pro Tools' windows for a dialog.

#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>
#include <Quenda2/session/SessionManager.h>

#include <VeltoProToolsKit/session/PTSLSessionInfoRepository.h>

#include <PTSLSchema/ptsl.pb.h>

#include <SystemKit/concurrency/AsyncChannel.h>
#include <SystemKit/network/PortProbe.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

namespace quenda::test {

// No watcher events: the manager learns of sessions only by reading.
class SilentSessionWatcher final : public ptk::ProToolsSessionWatching {
public:
    SilentSessionWatcher()
    {
        auto [producer, consumer] = sk::AsyncChannel<ptk::ProToolsSessionEvent>::make();
        producer_ = std::move(producer);
        consumer_ = std::move(consumer);
    }
    ptk::ProToolsSessionEventStream events() override { return std::move(consumer_); }
    void start() override {}
    void stop() override {}

private:
    sk::AsyncChannel<ptk::ProToolsSessionEvent>::Producer producer_;
    ptk::ProToolsSessionEventStream consumer_;
};

// No import or export is run here.
class UnusedDAWAutomation final : public DAWAutomation {
public:
    QCoro::Task<AutomationOutcome> importAudio(MultiTrackImportData, ImportProgressHandler, std::stop_token) override
    {
        throw std::logic_error("not used");
        co_return AutomationOutcome{};
    }
    QCoro::Task<RoutingRetryResult> rerunRoutingPass(std::vector<RouteAssignment>) override
    {
        co_return RoutingRetryResult{};
    }
    QCoro::Task<AutomationOutcome> organize(MultiTrackImportData, ImportProgressHandler, std::stop_token) override
    {
        throw std::logic_error("not used");
        co_return AutomationOutcome{};
    }
    QCoro::Task<ExportOutcome> exportAudio(ExportData, ExportProgressHandler, std::stop_token) override
    {
        throw std::logic_error("not used");
        co_return ExportOutcome{};
    }
};

// Where the world's Pro Tools finds its session templates, or the fallback folder when it has none.
inline std::filesystem::path templatesRootOf(ProToolsWorld& world, const QTemporaryDir& fallback)
{
    std::filesystem::path root;
    world.proTools.inspect([&](const ptsim::ProToolsState& state) { root = state.templatesFolder; });
    return root.empty() ? std::filesystem::path(fallback.path().toStdString()) : root;
}

// Lets virtual time run for up to `limit`, 100 ms at a time, while the PTSL replies arrive on
// their own threads: before each step the main loop takes the events that come in for a while
// (30 ms of real time, so that a reply on a loaded machine is in before time moves on).
// Stops once `done`.
inline void drive(sk::VirtualTime& time, const bool& done, std::chrono::nanoseconds limit)
{
    const sk::MonotonicInstant end = time.monotonicNow() + limit;
    while (!done && time.monotonicNow() < end) {
        QElapsedTimer waited;
        waited.start();
        while (!done && waited.elapsed() < 30) {
            time.runUntilIdle();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        if (!done) {
            time.advance(std::chrono::milliseconds(100));
        }
    }
    time.runUntilIdle();
}

struct SessionManagerWorld {
    explicit SessionManagerWorld(ProToolsWorld& world) : SessionManagerWorld(world, nullptr) {}
    // With `runs`, the manager's automation is the test's stand-in; without, one that is never used.
    SessionManagerWorld(ProToolsWorld& world, DAWAutomation* runs)
        : pt(world)
        , repository(world.ptsl(), ptk::RegistrationIdentity{"Velto", "Quenda Tests"})
        , staging(templatesRootOf(world, templates), world.world.time)
        , manager(SessionManager::Services{runs ? *runs : automation, repository, watcher, staging, nullptr,
                                           world.world.time, world.world.time, world.world.workspace, "127.0.0.1",
                                           static_cast<std::uint16_t>(world.ptslPort()),
                                           std::filesystem::path(logs.path().toStdString())})
    {
        manager.processIsAlive = [this] {
            return !ProToolsAppIdentity::runningBundleIdentifiers(pt.world.workspace).empty();
        };
        manager.ptslIsListening = [this] {
            const bool accepted = sk::net::acceptsConnections("127.0.0.1", static_cast<std::uint16_t>(pt.ptslPort()));
            if (connectTakes > std::chrono::nanoseconds(0)) {
                pt.world.time.pause(connectTakes);
            }
            return accepted;
        };
        manager.blockingModalDescription = [this]() -> std::optional<std::string> {
            if (!pt.isRunning()) {
                return std::nullopt;
            }
            return ProToolsAX::modalDialogText(pt.application());
        };
        QObject::connect(&manager, &SessionManager::currentSessionChanged,
                         [this] { published.push_back(manager.currentSession()); });
    }

    ProToolsWorld& pt;
    QTemporaryDir templates;
    QTemporaryDir logs;
    UnusedDAWAutomation automation;
    ptk::PTSLSessionInfoRepository repository;
    SilentSessionWatcher watcher;
    ProToolsTemplateStaging staging;
    SessionManager manager;
    // How long one probe of the PTSL port takes (a machine busy starting Pro Tools); none by default.
    std::chrono::nanoseconds connectTakes{0};
    // Every session the manager published, in order.
    std::vector<std::optional<ptk::SessionInfo>> published;
};

} // namespace quenda::test
