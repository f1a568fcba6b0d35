#pragma once

#include <Quenda2/automation/AutomationServices.h>
#include <Quenda2/automation/DAWAutomation.h>
#include <Quenda2/model/ImportPhase.h>
#include <Quenda2/model/MultiTrackImportData.h>

#include <stop_token>
#include <vector>

namespace quenda {

class RoutingSteps;
class ImportSteps;

// The import road: the import job's registration and its run over the import steps.
class ProToolsImport : public AutomationPart {
public:
    ProToolsImport(const AutomationServices& services, RoutingSteps& routingSteps, ImportSteps& importSteps)
        : AutomationPart(services)
        , routingSteps_(routingSteps)
        , importSteps_(importSteps)
    {
    }

    // Registers, plans the phases and runs importBody; the outcome as the job sees it.
    QCoro::Task<AutomationOutcome> importAudio(MultiTrackImportData data, ImportProgressHandler progress,
                                               std::stop_token stop);
    // The run without the registration: template data, route preflight, the audio, the tail.
    QCoro::Task<AutomationOutcome> importBody(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                              ImportProgressHandler progress, std::stop_token stop = {});

private:
    RoutingSteps& routingSteps_;
    ImportSteps& importSteps_;
};

} // namespace quenda
