/*
 * Assembles the parts that drive Pro Tools and forwards each job to the one that runs it. The
 * constructor gathers the client, window operations, guards and other services into services_,
 * then builds the smaller steps and the import, organise and export parts on top of them. The
 * parts are given the same services, so a session file set through expectJobSession reaches the
 * guard they share. The job methods only pass their arguments on and return the part's task.
 */
#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/automation/export/ProToolsBounceDialogDriver.h>
#include <Quenda2/automation/export/ProToolsExport.h>
#include <Quenda2/automation/import/ProToolsImport.h>
#include <Quenda2/automation/importsteps/ImportSteps.h>
#include <Quenda2/automation/organise/ProToolsOrganize.h>
#include <Quenda2/automation/routing/RoutingSteps.h>
#include <Quenda2/automation/tracks/ClipboardGuard.h>
#include <Quenda2/automation/tracks/TrackColouring.h>
#include <Quenda2/automation/tracks/TrackNaming.h>
#include <Quenda2/automation/windows/KeyboardSteps.h>
#include <Quenda2/automation/windows/PalettePainting.h>

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/defaults/UserDefaults.h>

#include <utility>

namespace quenda {

// Later parts take references to earlier ones by dereferencing their pointers, so the members have
// to be declared in this order: C++ initialises by declaration order, not by the order of this
// list. A null bounceDialog selects the built-in driver. The services passed by reference stay
// owned by the caller.
ProToolsAutomation::ProToolsAutomation(ptk::PTSLClient& ptsl, AXUIAutomator& ui, DAWRouting& routing,
                                       DAWRouteDiscovery& routeDiscovery, DAWWindowOps& windowOps,
                                       sk::UserDefaults& defaults, sk::Sleeper& sleeper, sk::Workspace& workspace,
                                       const sk::Clock& clock,
                                       std::shared_ptr<ProToolsBounceDialogDriving> bounceDialog)
    : services_{ptsl,
                ui,
                routing,
                routeDiscovery,
                windowOps,
                bounceDialog ? std::move(bounceDialog)
                             : std::make_shared<ProToolsBounceDialogDriver>(ui, sleeper, workspace),
                sleeper,
                workspace,
                clock,
                defaults,
                std::make_shared<JobSessionGuard>(ptsl, workspace),
                ClipboardGuard::of(ptsl)}
    , keyboardSteps_(std::make_unique<KeyboardSteps>(services_))
    , palettePainting_(std::make_unique<PalettePainting>(services_))
    , trackNaming_(std::make_unique<TrackNaming>(services_))
    , trackColouring_(std::make_unique<TrackColouring>(services_, *palettePainting_))
    , routingSteps_(std::make_unique<RoutingSteps>(services_))
    , importSteps_(
          std::make_unique<ImportSteps>(services_, *keyboardSteps_, *trackNaming_, *trackColouring_, *routingSteps_))
    , importing_(std::make_unique<ProToolsImport>(services_, *routingSteps_, *importSteps_))
    , organizing_(
          std::make_unique<ProToolsOrganize>(services_, *trackNaming_, *trackColouring_, *routingSteps_, *importSteps_))
    , exporting_(std::make_unique<ProToolsExport>(services_))
{
    windowOps.keepPaletteIn(defaults);
}

// Defaulted here, where the part types are complete, because unique_ptr needs the full type to
// delete its object.
ProToolsAutomation::~ProToolsAutomation() = default;

std::shared_ptr<ProToolsAutomation>
ProToolsAutomation::makeShared(ptk::PTSLClient& ptsl, AXUIAutomator& ui, DAWRouting& routing,
                               DAWRouteDiscovery& routeDiscovery, DAWWindowOps& windowOps, sk::UserDefaults& defaults,
                               sk::Sleeper& sleeper, sk::Workspace& workspace, const sk::Clock& clock,
                               std::shared_ptr<ProToolsBounceDialogDriving> bounceDialog)
{
    // The last owner may let go on any thread, yet the object is destroyed on the main one. Off
    // the main thread the delete is only queued, so the object outlives its last shared_ptr for a
    // while, and the services it refers to should still exist when the queue reaches it.
    const auto tearDownOnMain = [](ProToolsAutomation* automation) {
        if (sk::isMainThread()) {
            delete automation;
        } else {
            sk::postToMain([automation] { delete automation; });
        }
    };
    return std::shared_ptr<ProToolsAutomation>(new ProToolsAutomation(ptsl, ui, routing, routeDiscovery, windowOps,
                                                                      defaults, sleeper, workspace, clock,
                                                                      std::move(bounceDialog)),
                                               tearDownOnMain);
}

// Call this before the job starts, as arming the guard uses the file up. Nullopt makes the guard
// take whichever session is open when it is armed.
void ProToolsAutomation::expectJobSession(std::optional<std::filesystem::path> sessionFile)
{
    // The guard gets a copy and the exporter the original; moving first would leave the guard with
    // an emptied path.
    services_.sessionGuard->expectJobSession(sessionFile);
    exporting_->expectJobSession(std::move(sessionFile));
}

// A plain function, not a coroutine: the returned task belongs to the import part and does not
// keep this object alive, so the caller must hold it until the task ends.
QCoro::Task<AutomationOutcome> ProToolsAutomation::importAudio(MultiTrackImportData data,
                                                               ImportProgressHandler progress, std::stop_token stop)
{
    return importing_->importAudio(std::move(data), std::move(progress), std::move(stop));
}

// Goes straight to the routing steps and takes neither progress handler nor stop token, so a
// caller cannot cancel it through this method.
QCoro::Task<RoutingRetryResult> ProToolsAutomation::rerunRoutingPass(std::vector<RouteAssignment> assignments)
{
    return routingSteps_->rerunRoutingPass(std::move(assignments));
}

QCoro::Task<AutomationOutcome> ProToolsAutomation::organize(MultiTrackImportData data, ImportProgressHandler progress,
                                                            std::stop_token stop)
{
    return organizing_->organize(std::move(data), std::move(progress), std::move(stop));
}

QCoro::Task<ExportOutcome> ProToolsAutomation::exportAudio(ExportData data, ExportProgressHandler progress,
                                                           std::stop_token stop)
{
    return exporting_->exportAudio(std::move(data), std::move(progress), std::move(stop));
}

} // namespace quenda
