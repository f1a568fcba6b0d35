/*
 * Builds the automation object over services owned elsewhere and passes export on to a part it
 * owns. The constructor bundles the services into services_, and the export part is built from
 * that bundle. makeShared wraps the same constructor in a shared_ptr whose deleter moves
 * destruction to the main thread.
 */
#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/automation/export/ProToolsBounceDialogDriver.h>
#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/model/CoreError.h>

#include <SystemKit/concurrency/MainThread.h>

namespace quenda {

// An empty bounceDialog is replaced by a ProToolsBounceDialogDriver over the same ui, sleeper and
// workspace. Members are initialised in the order of their declarations, not of this list, so
// ownDefaults_ has to be declared before defaults_, which points into it, and services_ before
// export_, which is built from it.
ProToolsAutomation::ProToolsAutomation(ptk::PTSLClient& ptsl, AXUIAutomator& ui, DAWRouting& routing,
                                       DAWRouteDiscovery& routeDiscovery, DAWWindowOps& windowOps, sk::Sleeper& sleeper,
                                       sk::Workspace& workspace, const sk::Clock& clock,
                                       std::shared_ptr<ProToolsBounceDialogDriving> bounceDialog)
    : ptsl_(ptsl)
    , ui_(ui)
    , routing_(routing)
    , routeDiscovery_(routeDiscovery)
    , windowOps_(windowOps)
    , sleeper_(sleeper)
    , workspace_(workspace)
    , clock_(clock)
    , ownDefaults_(sk::UserDefaults::inMemory())
    , defaults_(ownDefaults_.get())
    , services_{ptsl,
                ui,
                routing,
                routeDiscovery,
                windowOps,
                bounceDialog ? std::move(bounceDialog)
                             : std::make_shared<ProToolsBounceDialogDriver>(ui, sleeper, workspace),
                sleeper,
                workspace,
                clock,
                defaults_}
    , export_(std::make_unique<ProToolsExport>(services_))
{
}

// Defaulted here because the header only forward-declares ProToolsExport, and unique_ptr needs the
// complete type to delete it.
ProToolsAutomation::~ProToolsAutomation() = default;

std::shared_ptr<ProToolsAutomation> ProToolsAutomation::makeShared(ptk::PTSLClient& ptsl, AXUIAutomator& ui,
                                                                   DAWRouting& routing,
                                                                   DAWRouteDiscovery& routeDiscovery,
                                                                   DAWWindowOps& windowOps, sk::Sleeper& sleeper,
                                                                   sk::Workspace& workspace, const sk::Clock& clock,
                                                                   std::shared_ptr<ProToolsBounceDialogDriving> bounceDialog)
{
    // Off the main thread the deletion is only posted, so the object can outlive its last
    // shared_ptr by a turn of the main loop.
    const auto tearDownOnMain = [](ProToolsAutomation* automation) {
        if (sk::isMainThread()) {
            delete automation;
        } else {
            sk::postToMain([automation] { delete automation; });
        }
    };
    // Uses new because std::make_shared cannot take a custom deleter.
    return std::shared_ptr<ProToolsAutomation>(
        new ProToolsAutomation(ptsl, ui, routing, routeDiscovery, windowOps, sleeper, workspace, clock,
                               std::move(bounceDialog)),
        tearDownOnMain);
}

// Not a coroutine itself: it moves the arguments on and returns the export part's own task. That
// part belongs to this object, which should therefore stay alive until the task is done.
QCoro::Task<ExportOutcome> ProToolsAutomation::exportAudio(ExportData data, ExportProgressHandler progress,
                                                          std::stop_token stop)
{
    return export_->exportAudio(std::move(data), std::move(progress), std::move(stop));
}

void ProToolsAutomation::setStripPass(StripPass pass)
{
    stripPass_ = std::move(pass);
}

} // namespace quenda
