#pragma once

// A small desktop for the automation's tests, and a workspace over a temporary registration
// folder beside it: applications launch with a pid on both, come forward as each is told to
// (at once, after a delay on virtual time, or never), hide, and record every request.

#include <SystemKit/time/VirtualTime.h>
#include <SystemKit/workspace/Desktop.h>
#include <SystemKit/workspace/Workspace.h>

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {

enum class Activation { immediate, delayed, refused };

class TestDesktop final : public sk::DesktopBackend {
public:
    explicit TestDesktop(const sk::Clock& clock) : clock_(clock) {}

    // Adds an application behind the others; the pid is chosen when none is given.
    sk::ProcessId add(std::string bundleIdentifier, std::optional<sk::ProcessId> pid = std::nullopt);
    void remove(sk::ProcessId pid);
    void setActivation(sk::ProcessId pid, Activation activation,
                       std::chrono::nanoseconds delay = std::chrono::nanoseconds::zero());
    // The user clicks it: in front at once, unhidden.
    void bringToFront(sk::ProcessId pid);
    bool isHidden(sk::ProcessId pid) const;
    // Its hide requests are refused from now on.
    void refuseHiding(sk::ProcessId pid);

    // Every request, in order: (pid, "activate" or "hide").
    std::vector<std::pair<sk::ProcessId, std::string>> requests() const;
    std::size_t activationRequests(sk::ProcessId pid) const;

    std::vector<sk::DesktopApplication> applications() override;
    std::optional<sk::ProcessId> frontmostApplication() override;
    bool activate(sk::ProcessId pid) override;
    bool hide(sk::ProcessId pid) override;

private:
    struct App {
        sk::DesktopApplication info;
        Activation activation = Activation::immediate;
        std::chrono::nanoseconds delay{0};
        std::optional<sk::MonotonicInstant> comesForwardAt{};
        bool refusesHiding = false;
    };
    void settleLocked();
    void raiseLocked(std::size_t index);

    const sk::Clock& clock_;
    mutable std::mutex mutex_;
    std::vector<App> stack_; // front to back
    std::vector<std::pair<sk::ProcessId, std::string>> requests_;
    sk::ProcessId nextPid_ = 70000;
};

// Virtual time, a test desktop installed for the test's length with this program in front, and a
// workspace over a temporary folder. The driven-identifier cache starts empty.
class AutomationWorld {
public:
    AutomationWorld();
    ~AutomationWorld();

    // An application launches: on the desktop (behind the others) and in the workspace.
    sk::ProcessId launch(const std::string& bundleIdentifier, const std::string& version = "1.0");
    void quit(sk::ProcessId pid);

    sk::VirtualTime time;
    QTemporaryDir folder;
    sk::Workspace workspace;
    std::shared_ptr<TestDesktop> desktop;
    sk::ProcessId self = 0;

private:
    sk::ScopedDesktop installed_;
    std::map<sk::ProcessId, std::unique_ptr<sk::Workspace::Registration>> registrations_;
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

// Milliseconds of virtual time since the start.
inline long long millisecondsAt(sk::MonotonicInstant instant)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
}

} // namespace quenda::test
