/*
 * Simulates a desktop as a stack of applications, front first, behind one mutex. An activation
 * raises its application at once, after a delay, or not at all. No timer carries out a delayed
 * one: it is applied when applications() or frontmostApplication() next looks at the clock. The
 * methods ending in "Locked" expect the caller to hold the mutex. AutomationWorld puts the test's
 * own process on such a desktop and keeps it in step with the workspace's registrations.
 */
#include "tests/automation/AutomationTestSupport.h"

#include <Quenda2/automation/ProToolsAX.h>

#include <SystemKit/platform/AppIdentity.h>

#include <algorithm>
#include <unistd.h>

namespace quenda::test {

sk::ProcessId TestDesktop::add(std::string bundleIdentifier, std::optional<sk::ProcessId> pid)
{
    std::scoped_lock lock(mutex_);
    // The counter moves on even when a pid is given, since the argument is evaluated either way.
    const sk::ProcessId chosen = pid.value_or(nextPid_++);
    // Added at the back, so a new application is frontmost only if those before it are hidden or
    // there are none.
    stack_.push_back(App{sk::DesktopApplication{chosen, bundleIdentifier, bundleIdentifier, false}});
    return chosen;
}

void TestDesktop::remove(sk::ProcessId pid)
{
    std::scoped_lock lock(mutex_);
    std::erase_if(stack_, [&](const App& app) { return app.info.pid == pid; });
}

void TestDesktop::setActivation(sk::ProcessId pid, Activation activation, std::chrono::nanoseconds delay)
{
    std::scoped_lock lock(mutex_);
    for (App& app : stack_) {
        if (app.info.pid == pid) {
            // An activation already under way keeps its time; the new setting counts from the next
            // request.
            app.activation = activation;
            app.delay = delay;
        }
    }
}

void TestDesktop::bringToFront(sk::ProcessId pid)
{
    std::scoped_lock lock(mutex_);
    for (std::size_t i = 0; i < stack_.size(); ++i) {
        if (stack_[i].info.pid == pid) {
            raiseLocked(i);
            return;
        }
    }
}

// Does not settle first, so an application whose delayed activation is due still reads as hidden
// until something applies it.
bool TestDesktop::isHidden(sk::ProcessId pid) const
{
    std::scoped_lock lock(mutex_);
    return std::any_of(stack_.begin(), stack_.end(),
                       [&](const App& app) { return app.info.pid == pid && app.info.hidden; });
}

void TestDesktop::refuseHiding(sk::ProcessId pid)
{
    std::scoped_lock lock(mutex_);
    for (App& app : stack_) {
        if (app.info.pid == pid) {
            app.refusesHiding = true;
        }
    }
}

std::vector<std::pair<sk::ProcessId, std::string>> TestDesktop::requests() const
{
    std::scoped_lock lock(mutex_);
    return requests_;
}

// Counts what was asked, not what worked: refused requests and those for an unknown pid are
// included.
std::size_t TestDesktop::activationRequests(sk::ProcessId pid) const
{
    std::scoped_lock lock(mutex_);
    return static_cast<std::size_t>(
        std::count(requests_.begin(), requests_.end(), std::pair(pid, std::string("activate"))));
}

std::vector<sk::DesktopApplication> TestDesktop::applications()
{
    std::scoped_lock lock(mutex_);
    settleLocked();
    std::vector<sk::DesktopApplication> apps;
    for (const App& app : stack_) {
        apps.push_back(app.info);
    }
    return apps;
}

std::optional<sk::ProcessId> TestDesktop::frontmostApplication()
{
    std::scoped_lock lock(mutex_);
    settleLocked();
    for (const App& app : stack_) {
        if (!app.info.hidden) {
            return app.info.pid;
        }
    }
    return std::nullopt;
}

// True means that the application exists, not that it came forward; a refused activation returns
// true as well.
bool TestDesktop::activate(sk::ProcessId pid)
{
    std::scoped_lock lock(mutex_);
    requests_.emplace_back(pid, "activate");
    for (std::size_t i = 0; i < stack_.size(); ++i) {
        App& app = stack_[i];
        if (app.info.pid != pid) {
            continue;
        }
        switch (app.activation) {
        case Activation::immediate:
            // Moves the entry within the stack, so `app` must not be used after this.
            raiseLocked(i);
            break;
        case Activation::delayed:
            // A repeated request does not postpone the one under way.
            if (!app.comesForwardAt) {
                app.comesForwardAt = clock_.monotonicNow() + app.delay;
            }
            break;
        case Activation::refused:
            break;
        }
        return true;
    }
    return false;
}

// The application keeps its place in the stack, and a pending activation will still bring it back
// into view.
bool TestDesktop::hide(sk::ProcessId pid)
{
    std::scoped_lock lock(mutex_);
    requests_.emplace_back(pid, "hide");
    for (App& app : stack_) {
        if (app.info.pid == pid && !app.refusesHiding) {
            app.info.hidden = true;
            return true;
        }
    }
    return false;
}

// Applies due activations earliest first, so the latest ends in front: with 100 and 300 both due,
// 100 is raised and then 300 above it. Raising shifts the indices, hence the new search each
// round, and clears the due time, which ends the loop.
void TestDesktop::settleLocked()
{
    const sk::MonotonicInstant now = clock_.monotonicNow();
    while (true) {
        std::optional<std::size_t> due;
        for (std::size_t i = 0; i < stack_.size(); ++i) {
            const auto& at = stack_[i].comesForwardAt;
            if (at && *at <= now && (!due || *at < *stack_[*due].comesForwardAt)) {
                due = i;
            }
        }
        if (!due) {
            return;
        }
        raiseLocked(*due);
    }
}

void TestDesktop::raiseLocked(std::size_t index)
{
    App app = std::move(stack_[index]);
    app.info.hidden = false;
    app.comesForwardAt.reset();
    stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(index));
    stack_.insert(stack_.begin(), std::move(app));
}

AutomationWorld::AutomationWorld()
    : workspace(std::filesystem::path(folder.path().toStdString()))
    , desktop(std::make_shared<TestDesktop>(time))
    , installed_(desktop)
{
    // Added first, so the test's own process starts out frontmost.
    self = desktop->add(sk::appIdentity().bundleIdentifier, static_cast<sk::ProcessId>(::getpid()));
    // The remembered identifier is not part of this object, so it is dropped here and again on
    // destruction to keep tests apart.
    ProToolsAX::forgetProToolsBundleIdentifier();
}

AutomationWorld::~AutomationWorld()
{
    ProToolsAX::forgetProToolsBundleIdentifier();
}

sk::ProcessId AutomationWorld::launch(const std::string& bundleIdentifier, const std::string& version)
{
    // The desktop picks the pid and the registration reuses it, so both describe one process.
    const sk::ProcessId pid = desktop->add(bundleIdentifier);
    registrations_[pid] = workspace.registerApplication(bundleIdentifier, version, pid);
    return pid;
}

void AutomationWorld::quit(sk::ProcessId pid)
{
    // Drops the registration held since launch; a pid that was never launched has none, and this
    // does nothing.
    registrations_.erase(pid);
    desktop->remove(pid);
}

} // namespace quenda::test
