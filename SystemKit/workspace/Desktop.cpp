/*
 * Holds the process's current desktop behind a mutex and supplies a one-application desktop while
 * none is installed. Two locks are involved: desktopMutex guards which desktop is current, and
 * each solitary desktop has its own for its state. Backend calls run outside desktopMutex, because
 * installedDesktop hands out a shared pointer and releases the lock first.
 */
#include <SystemKit/workspace/Desktop.h>

#include <SystemKit/platform/AppIdentity.h>

#include <mutex>
#include <unistd.h>

namespace sk {

namespace {

class SolitaryDesktop final : public DesktopBackend {
public:
    explicit SolitaryDesktop(DesktopApplication self) : self_(std::move(self)) {}

    std::vector<DesktopApplication> applications() override
    {
        std::scoped_lock lock(mutex_);
        // Returns a copy, so a later hide or activate does not change a list already handed out.
        return {self_};
    }

    std::optional<ProcessId> frontmostApplication() override
    {
        std::scoped_lock lock(mutex_);
        return self_.pid;
    }

    bool activate(ProcessId pid) override
    {
        std::scoped_lock lock(mutex_);
        // A request for another process is refused and leaves the state untouched.
        if (pid != self_.pid) {
            return false;
        }
        self_.hidden = false;
        return true;
    }

    bool hide(ProcessId pid) override
    {
        std::scoped_lock lock(mutex_);
        if (pid != self_.pid) {
            return false;
        }
        // Alone, a hidden application still counts as in front: nothing else could be.
        self_.hidden = true;
        return true;
    }

private:
    std::mutex mutex_;
    DesktopApplication self_;
};

std::shared_ptr<DesktopBackend> defaultDesktop()
{
    const AppIdentity& identity = appIdentity();
    return makeSolitaryDesktop(DesktopApplication{static_cast<ProcessId>(::getpid()), identity.bundleIdentifier,
                                                  identity.applicationName, false});
}

std::mutex& desktopMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Null means that none is installed. The reference leads to shared state, so use it only while
// holding desktopMutex.
std::shared_ptr<DesktopBackend>& currentDesktop()
{
    static std::shared_ptr<DesktopBackend> desktop;
    return desktop;
}

} // namespace

std::shared_ptr<DesktopBackend> makeSolitaryDesktop(DesktopApplication self)
{
    return std::make_shared<SolitaryDesktop>(std::move(self));
}

std::shared_ptr<DesktopBackend> installDesktop(std::shared_ptr<DesktopBackend> desktop)
{
    std::scoped_lock lock(desktopMutex());
    // The old desktop is handed to the caller, so it is not destroyed here while the lock is held.
    auto previous = std::move(currentDesktop());
    currentDesktop() = std::move(desktop);
    return previous;
}

std::shared_ptr<DesktopBackend> installedDesktop()
{
    // The caller's shared pointer keeps its desktop alive even if another is installed meanwhile.
    std::scoped_lock lock(desktopMutex());
    // Made per call until one is installed, so that it follows the identity installed at start-up.
    return currentDesktop() ? currentDesktop() : defaultDesktop();
}

ScopedDesktop::ScopedDesktop(std::shared_ptr<DesktopBackend> desktop)
    : previous_(installDesktop(std::move(desktop)))
{
}

ScopedDesktop::~ScopedDesktop()
{
    // A null previous_ is passed on as it is, which brings back the state where none is installed.
    installDesktop(std::move(previous_));
}

} // namespace sk
