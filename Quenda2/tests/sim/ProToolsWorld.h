#pragma once

// A simulated Pro Tools in-process on the automation's desktop: its one state model, its
// interface on the desktop's tree, in front and registered in the workspace as
// "com.avid.ProTools", with the automation's running-application lookup reading that workspace
// and the desktop installed as the accessibility backend and the event sink.
// Everything runs on the test's virtual time.

#include "tests/sim/AutomationTestSupport.h"

#include <Quenda2/automation/AXUIAutomator.h>

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>
#include <VeltoProToolsKit/transport/GRPCChannelPTSLTransport.h>

#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/accessibility/SystemWide.h>
#include <SystemKit/events/EventPosting.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quenda::test {

class ProToolsWorld {
public:
    explicit ProToolsWorld(ptsim::ProToolsOptions options = {});
    ~ProToolsWorld();
    ProToolsWorld(const ProToolsWorld&) = delete;
    ProToolsWorld& operator=(const ProToolsWorld&) = delete;

    // Opens a new session holding these mono audio tracks, in order.
    void openSession(const std::string& name, const std::vector<std::string>& tracks = {});
    // Selects exactly these tracks.
    void select(const std::vector<std::string>& names);
    // Pro Tools' application element as the automation reads it.
    sk::ax::Element application() const;
    sk::ax::Element element(sk::ax::ElementId id) const;
    // Sees every key event that reaches Pro Tools, before Pro Tools handles it (tests recording
    // what was sent). Called on the posting thread.
    void observeKeys(std::function<void(const sk::PostedEvent&)> observer);
    // The production PTSL client, connected to this Pro Tools' PTSL service (started on an
    // ephemeral port at the first call), on the world's virtual time.
    ptk::GRPCPTSLClient& ptsl();

    AutomationWorld world;
    ptsim::ProTools proTools;

    sk::ProcessId pid = 0;
    std::shared_ptr<ptsim::ProToolsInterface> ui;

private:
    struct ObservedInput;
    std::shared_ptr<ObservedInput> input_;
    sk::ax::ScopedBackend backend_;
    sk::ScopedEventSink sink_;
    QTemporaryDir sessions_;
    AXUIAutomator::RunningApplicationsLookup previousLookup_;
    std::shared_ptr<ptk::GRPCChannelPTSLTransport> transport_;
    std::unique_ptr<ptk::GRPCPTSLClient> client_;
};

} // namespace quenda::test
