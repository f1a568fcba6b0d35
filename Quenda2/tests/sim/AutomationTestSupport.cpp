/*
 * Keeps a simulated desktop and a workspace registry in step, so that an application launched or
 * quit by a test enters or leaves both under one process id. This program joins the desktop first,
 * at construction. The free functions turn captured log lines and posted key events into plain
 * strings that a test can compare.
 */
#include "tests/sim/AutomationTestSupport.h"

#include <Quenda2/automation/accessibility/ProToolsAX.h>

#include <SystemKit/events/KeyboardLayout.h>
#include <SystemKit/platform/AppIdentity.h>

#include <algorithm>
#include <unistd.h>

namespace quenda::test {

AutomationWorld::AutomationWorld()
    : time(registry_.time)
    , workspace(registry_.workspace)
    , desktop(std::make_shared<ptsim::SimulatedDesktop>(time))
    , installed_(desktop)
{
    const std::string& own = sk::appIdentity().bundleIdentifier;
    self = desktop->addApplication(own, own, {}, static_cast<sk::ProcessId>(::getpid()));
    // The remembered identifier is not held by this object, so it is cleared here and again on
    // destruction to keep one test's choice out of the next.
    ProToolsAX::forgetProToolsBundleIdentifier();
}

AutomationWorld::~AutomationWorld()
{
    ProToolsAX::forgetProToolsBundleIdentifier();
}

sk::ProcessId AutomationWorld::launch(const std::string& bundleIdentifier, const std::string& version,
                                      std::shared_ptr<ptsim::ApplicationInput> input)
{
    // The desktop comes first because it assigns the process id that the registry then records.
    const sk::ProcessId pid = desktop->addApplication(bundleIdentifier, bundleIdentifier, std::move(input));
    registry_.launch(bundleIdentifier, version, pid);
    return pid;
}

void AutomationWorld::quit(sk::ProcessId pid)
{
    registry_.quit(pid);
    desktop->removeApplication(pid);
}

bool AutomationWorld::isHidden(sk::ProcessId pid) const
{
    // A process id the desktop does not list gives false, just as a visible application does.
    const auto applications = desktop->applications();
    return std::any_of(applications.begin(), applications.end(), [&](const sk::DesktopApplication& application) {
        return application.pid == pid && application.hidden;
    });
}

std::size_t AutomationWorld::activationRequests(sk::ProcessId pid) const
{
    const auto requests = desktop->requests();
    return static_cast<std::size_t>(
        std::count(requests.begin(), requests.end(), std::pair(pid, std::string("activate"))));
}

std::vector<std::string> automationLines(const sk::log::ScopedCapture& capture)
{
    return capture.lines("com.velto.Quenda2", "automation");
}

std::vector<std::string> linesContaining(const std::vector<std::string>& lines, const std::string& fragment)
{
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.find(fragment) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

std::string keyName(const sk::PostedEvent& event)
{
    // Named keys are settled before the flags are read: Right with Control gives "Right", while a
    // letter with Control gives "scroll".
    switch (event.keyCode) {
    case sk::keyCode::rightArrow:
        return "Right";
    case sk::keyCode::downArrow:
        return "Down";
    case sk::keyCode::upArrow:
        return "Up";
    case sk::keyCode::returnKey:
        return "Return";
    case sk::keyCode::escape:
        return "Escape";
    default:
        break;
    }
    if ((event.flags & sk::eventFlags::control) != 0) {
        return "scroll";
    }
    // A key for which the layout has no character reads as "?".
    return sk::KeyboardLayout::current()->character(event.keyCode, event.flags).value_or("?");
}

} // namespace quenda::test
