#pragma once

// The production automation as the application builds it (routing, route discovery and
// accessibility over the given window operations and PTSL client), on one sleeper and clock: what
// a simulator test drives a job's steps with. The palette is kept in user defaults of its own.

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/routing/ProToolsRouting.h>
#include <Quenda2/automation/windows/DAWWindowOps.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/time/VirtualTime.h>
#include <SystemKit/workspace/Workspace.h>

#include <memory>

namespace quenda::test {

struct AutomationStage {
    AutomationStage(ptk::PTSLClient& ptsl, DAWWindowOps& ops, sk::VirtualTime& time, sk::Workspace& workspace)
        : routing(ops, &ptsl, time, workspace)
        , discovery(ops, time, time, workspace)
        , automation(ptsl, ui, routing, discovery, ops, *defaults, time, workspace, time)
    {
    }
    AutomationStage(const AutomationStage&) = delete;
    AutomationStage& operator=(const AutomationStage&) = delete;

    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    ProToolsRouting routing;
    ProToolsRouteDiscovery discovery;
    AXUIAutomator ui;
    ProToolsAutomation automation;
};

} // namespace quenda::test
