#pragma once

#include <Quenda2/automation/AutomationServices.h>
#include <Quenda2/automation/DAWAutomation.h>
#include <Quenda2/model/ExportData.h>
#include <Quenda2/model/MultiTrackImportData.h>

#include <SystemKit/time/Clock.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <memory>
#include <stop_token>
#include <vector>

namespace quenda {

class ImportSteps;
class KeyboardSteps;
class PalettePainting;
class ProToolsExport;
class ProToolsImport;
class ProToolsOrganize;
class RoutingSteps;
class TrackColouring;
class TrackNaming;

// The one object through which the application drives Pro Tools for its jobs: import, organise,
// export and the routing retry, over the services it is built with. Each road and each set of
// steps the roads share is a part of its own, which it builds and holds. Main thread: its
// operations suspend at every PTSL or accessibility wait, and no two of them run its code at once.
class ProToolsAutomation final : public DAWAutomation {
public:
    ProToolsAutomation(ptk::PTSLClient& ptsl, AXUIAutomator& ui, DAWRouting& routing, DAWRouteDiscovery& routeDiscovery,
                       DAWWindowOps& windowOps, sk::UserDefaults& defaults, sk::Sleeper& sleeper = sk::systemSleeper(),
                       sk::Workspace& workspace = sk::Workspace::shared(), const sk::Clock& clock = sk::systemClock(),
                       std::shared_ptr<ProToolsBounceDialogDriving> bounceDialog = nullptr);
    ~ProToolsAutomation() override;
    ProToolsAutomation(const ProToolsAutomation&) = delete;
    ProToolsAutomation& operator=(const ProToolsAutomation&) = delete;

    // The same, shared: whichever thread lets go of it last, it is torn down on the main thread.
    static std::shared_ptr<ProToolsAutomation>
    makeShared(ptk::PTSLClient& ptsl, AXUIAutomator& ui, DAWRouting& routing, DAWRouteDiscovery& routeDiscovery,
               DAWWindowOps& windowOps, sk::UserDefaults& defaults, sk::Sleeper& sleeper = sk::systemSleeper(),
               sk::Workspace& workspace = sk::Workspace::shared(), const sk::Clock& clock = sk::systemClock(),
               std::shared_ptr<ProToolsBounceDialogDriving> bounceDialog = nullptr);

    // --- DAWAutomation ---
    void expectJobSession(std::optional<std::filesystem::path> sessionFile) override;
    QCoro::Task<AutomationOutcome> importAudio(MultiTrackImportData data, ImportProgressHandler progress,
                                               std::stop_token stop) override;
    QCoro::Task<RoutingRetryResult> rerunRoutingPass(std::vector<RouteAssignment> assignments) override;
    QCoro::Task<AutomationOutcome> organize(MultiTrackImportData data, ImportProgressHandler progress,
                                            std::stop_token stop) override;
    QCoro::Task<ExportOutcome> exportAudio(ExportData data, ExportProgressHandler progress,
                                           std::stop_token stop) override;

    // --- The services ---
    ptk::PTSLClient& ptsl() const { return services_.ptsl; }
    AXUIAutomator& ui() const { return services_.ui; }
    DAWRouting& routing() const { return services_.routing; }
    DAWRouteDiscovery& routeDiscovery() const { return services_.routeDiscovery; }
    DAWWindowOps& windowOps() const { return services_.windowOps; }
    // Without one given, a ProToolsBounceDialogDriver over `ui`, the sleeper and the workspace.
    ProToolsBounceDialogDriving& bounceDialog() const { return *services_.bounceDialog; }
    // The user defaults the host palette is kept in, handed to the window operations too.
    sk::UserDefaults& userDefaults() const { return services_.defaults; }

    // --- The parts, each with its run state and the places a test may put its own work in ---
    KeyboardSteps& keyboardSteps() const { return *keyboardSteps_; }
    PalettePainting& palettePainting() const { return *palettePainting_; }
    TrackNaming& trackNaming() const { return *trackNaming_; }
    TrackColouring& trackColouring() const { return *trackColouring_; }
    RoutingSteps& routingSteps() const { return *routingSteps_; }
    ImportSteps& importSteps() const { return *importSteps_; }
    ProToolsImport& importing() const { return *importing_; }
    ProToolsOrganize& organizing() const { return *organizing_; }
    ProToolsExport& exporting() const { return *exporting_; }

private:
    AutomationServices services_;
    std::unique_ptr<KeyboardSteps> keyboardSteps_;
    std::unique_ptr<PalettePainting> palettePainting_;
    std::unique_ptr<TrackNaming> trackNaming_;
    std::unique_ptr<TrackColouring> trackColouring_;
    std::unique_ptr<RoutingSteps> routingSteps_;
    std::unique_ptr<ImportSteps> importSteps_;
    std::unique_ptr<ProToolsImport> importing_;
    std::unique_ptr<ProToolsOrganize> organizing_;
    std::unique_ptr<ProToolsExport> exporting_;
};

} // namespace quenda
