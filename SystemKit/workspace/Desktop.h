#pragma once

// The window server's side of the workspace: which application is in front, and the requests to
// bring one forward or hide it. The program runs on one desktop at a time, installed for the
// process; on this system that is the simulated desktop of the simulated Pro Tools (across its
// socket, or in-process in tests). With none installed the program is alone: it is the
// frontmost application, and only it can be activated or hidden.

#include <SystemKit/events/EventPosting.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sk {

// One application the desktop shows.
struct DesktopApplication {
    ProcessId pid = 0;
    std::string bundleIdentifier;
    std::string name;
    bool hidden = false;

    bool operator==(const DesktopApplication&) const = default;
};

// Synchronous and callable from any thread.
class DesktopBackend {
public:
    virtual ~DesktopBackend() = default;

    // The applications on the desktop, ours included, in launch order.
    virtual std::vector<DesktopApplication> applications() = 0;
    // The application in front; nullopt when none is.
    virtual std::optional<ProcessId> frontmostApplication() = 0;
    // Asks the application to come to the front and unhide. True when the desktop took the request,
    // which says nothing of when (or whether) the application comes forward: callers read the
    // frontmost application to know.
    virtual bool activate(ProcessId pid) = 0;
    // Asks the application to hide; true when the request was taken.
    virtual bool hide(ProcessId pid) = 0;
};

// The desktop of a process that is alone: only `self` (this process) is on it, in front.
std::shared_ptr<DesktopBackend> makeSolitaryDesktop(DesktopApplication self);

// The process's desktop; never null (until one is installed, a solitary desktop holding this
// process under the installed application identity). Returns the one it replaces (null when
// none was); null installs the solitary one again.
std::shared_ptr<DesktopBackend> installDesktop(std::shared_ptr<DesktopBackend> desktop);
std::shared_ptr<DesktopBackend> installedDesktop();

// Installs a desktop for a scope (a test) and puts the previous one back at its end.
class ScopedDesktop {
public:
    explicit ScopedDesktop(std::shared_ptr<DesktopBackend> desktop);
    ~ScopedDesktop();
    ScopedDesktop(const ScopedDesktop&) = delete;
    ScopedDesktop& operator=(const ScopedDesktop&) = delete;

private:
    std::shared_ptr<DesktopBackend> previous_;
};

} // namespace sk
