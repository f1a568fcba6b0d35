#pragma once

// The automation's tests on the simulated desktop: made on the test's virtual time, installed for
// the test's length with this program in front, and a workspace over a temporary registration
// folder beside it where every application the test launches is registered with its desktop pid.

#include "tests/support/WorkspaceWorld.h"

#include <ProToolsSimulator/desktop/SimulatedDesktop.h>

#include <SystemKit/events/EventPosting.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>
#include <SystemKit/workspace/Desktop.h>
#include <SystemKit/workspace/Workspace.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {

// The driven-identifier cache starts empty.
class AutomationWorld {
public:
    AutomationWorld();
    ~AutomationWorld();
    AutomationWorld(const AutomationWorld&) = delete;
    AutomationWorld& operator=(const AutomationWorld&) = delete;

    // An application launches: on the desktop (behind the others) and in the workspace.
    sk::ProcessId launch(const std::string& bundleIdentifier, const std::string& version = "1.0",
                         std::shared_ptr<ptsim::ApplicationInput> input = {});
    void quit(sk::ProcessId pid);

    // What the desktop shows of an application, and how often it was asked to the front.
    bool isHidden(sk::ProcessId pid) const;
    std::size_t activationRequests(sk::ProcessId pid) const;

private:
    // First: the clock and the workspace outlive the desktop made on them.
    WorkspaceWorld registry_;

public:
    sk::VirtualTime& time;
    sk::Workspace& workspace;
    std::shared_ptr<ptsim::SimulatedDesktop> desktop;
    sk::ProcessId self = 0;

private:
    sk::ScopedDesktop installed_;
};

// A task started on virtual time: whether it has finished, its result and when it finished.
template <class T> struct Started {
    bool done = false;
    std::optional<T> result;
    sk::MonotonicInstant finishedAt{};
};

namespace detail {
template <class T>
QCoro::Task<void> track(QCoro::Task<T> task, std::shared_ptr<Started<T>> started, const sk::Clock& clock)
{
    T result = co_await task;
    started->result = std::move(result);
    started->finishedAt = clock.monotonicNow();
    started->done = true;
}
inline QCoro::Task<void> trackVoid(QCoro::Task<void> task, std::shared_ptr<Started<bool>> started,
                                   const sk::Clock& clock)
{
    co_await task;
    started->result = true;
    started->finishedAt = clock.monotonicNow();
    started->done = true;
}
} // namespace detail

// Starts `task`; it runs to its first sleep before this returns. Time moves only when the test says.
template <class T> std::shared_ptr<Started<T>> start(QCoro::Task<T> task, sk::VirtualTime& time)
{
    auto started = std::make_shared<Started<T>>();
    // Finishes on its own: its frame owns what it needs.
    [[maybe_unused]] auto running = detail::track(std::move(task), started, time);
    time.runUntilIdle();
    return started;
}
inline std::shared_ptr<Started<bool>> start(QCoro::Task<void> task, sk::VirtualTime& time)
{
    auto started = std::make_shared<Started<bool>>();
    [[maybe_unused]] auto running = detail::trackVoid(std::move(task), started, time);
    time.runUntilIdle();
    return started;
}

// Runs a started task to its end on the operation's own clock, moving the interface's clock
// along the same steps first, so that what is due on it shows when the operation wakes at the
// same moment. Between deadlines it waits for PTSL replies (gRPC delivers them as events).
// Gives up after `watchdogMs` of real time; whether it finished is in `started->done`.
template <class T>
void runOnTwoClocks(const std::shared_ptr<Started<T>>& started, sk::VirtualTime& opsTime, sk::VirtualTime& worldTime,
                    sk::MonotonicInstant opsBegun, sk::MonotonicInstant worldBegun, int watchdogMs)
{
    QElapsedTimer watchdog;
    watchdog.start();
    while (!started->done && watchdog.elapsed() < watchdogMs) {
        if (const auto next = opsTime.nextDeadline()) {
            const auto worldTarget = worldBegun + (*next - opsBegun);
            if (worldTarget > worldTime.monotonicNow()) {
                worldTime.advance(worldTarget - worldTime.monotonicNow());
            }
            opsTime.advanceToNextDeadline();
        } else {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }
}

// A posted key as a test reads it: "Right", "Down", "Up", "Return", "Escape", "scroll" for a key
// held with Control (the Edit window's scroll keys), else the character the layout types.
std::string keyName(const sk::PostedEvent& event);

// The lines the automation logged (subsystem "com.velto.Quenda2", category "automation"), in order.
std::vector<std::string> automationLines(const sk::log::ScopedCapture& capture);
// Those of the lines that contain the fragment, in order.
std::vector<std::string> linesContaining(const std::vector<std::string>& lines, const std::string& fragment);

// Milliseconds of virtual time since the start.
inline long long millisecondsAt(sk::MonotonicInstant instant)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
}

} // namespace quenda::test
