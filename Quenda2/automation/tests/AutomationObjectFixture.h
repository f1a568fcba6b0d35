#pragma once

// A ProToolsAutomation for tests: a fake PTSL client, the production window operations, routing
// and route discovery (or a scripted one) on virtual time, and a workspace of its own (no Pro
// Tools runs in it), with the automation logger captured.

#include "FakeRouteDiscovery.h"

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/routing/ProToolsRouting.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>
#include <SystemKit/workspace/Workspace.h>

#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quenda::test {

// What every automation fixture holds besides its route discovery and automation.
struct AutomationTestServices {
    // The automation category's lines, in order.
    std::vector<std::string> automationLines() const { return capture.lines("com.velto.Quenda2", "automation"); }
    // Those that begin with `prefix`, in order.
    std::vector<std::string> automationLinesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : automationLines()) {
            if (line.starts_with(prefix)) {
                found.push_back(line);
            }
        }
        return found;
    }
    // Those written at error level, in order.
    std::vector<std::string> automationErrors() const
    {
        std::vector<std::string> found;
        for (const sk::log::Entry& entry : capture.sharedSink()->entries()) {
            if (entry.category == "automation" && entry.level == sk::log::Level::error) {
                found.push_back(entry.message(false));
            }
        }
        return found;
    }

    sk::VirtualTime time;
    sk::log::ScopedCapture capture;
    QTemporaryDir registrations;
    sk::Workspace workspace{std::filesystem::path(registrations.path().toStdString())};
    ptk::FakePTSLClient ptsl;
    AXUIAutomator ui;
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    ProToolsWindowOps windowOps{time, workspace};
    ProToolsRouting routing{windowOps, &ptsl, time, workspace};
};

struct AutomationObject : AutomationTestServices {
    ProToolsRouteDiscovery routeDiscovery{windowOps, time, time, workspace};
    ProToolsAutomation automation{ptsl, ui, routing, routeDiscovery, windowOps, *defaults, time, workspace, time};
};

// The same over a route discovery that answers as the test scripts it.
struct ScriptedRoutesAutomationObject : AutomationTestServices {
    FakeRouteDiscovery routeDiscovery;
    ProToolsAutomation automation{ptsl, ui, routing, routeDiscovery, windowOps, *defaults, time, workspace, time};
};

} // namespace quenda::test
