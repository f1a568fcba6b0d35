#pragma once

// A ProToolsAutomation for tests: a fake PTSL client, the production window operations, routing
// and route discovery on virtual time, and a workspace of its own (no Pro Tools runs in it), with
// the automation logger captured.

#include <Quenda2/automation/AXUIAutomator.h>
#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/ProToolsRouting.h>
#include <Quenda2/automation/ProToolsWindowOps.h>

#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>
#include <SystemKit/workspace/Workspace.h>

#include <QTemporaryDir>

#include <filesystem>
#include <string>
#include <vector>

namespace quenda::test {

struct AutomationObject {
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

    sk::VirtualTime time;
    sk::log::ScopedCapture capture;
    QTemporaryDir registrations;
    sk::Workspace workspace{std::filesystem::path(registrations.path().toStdString())};
    ptk::FakePTSLClient ptsl;
    AXUIAutomator ui;
    ProToolsWindowOps windowOps{time, workspace};
    ProToolsRouting routing{windowOps, &ptsl, time, workspace};
    ProToolsRouteDiscovery routeDiscovery{windowOps, time, time, workspace};
    ProToolsAutomation automation{ptsl, ui, routing, routeDiscovery, windowOps, time, workspace, time};
};

} // namespace quenda::test
