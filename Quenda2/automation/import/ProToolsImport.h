#pragma once

#include <Quenda2/automation/AutomationServices.h>
#include <Quenda2/automation/DAWAutomation.h>
#include <Quenda2/automation/importsteps/ImportSteps.h>
#include <Quenda2/model/ImportPhase.h>
#include <Quenda2/model/MultiTrackImportData.h>

#include <exception>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda {

class RoutingSteps;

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
    // Holds to the session open as it begins: a changed session or a lost Pro Tools ends it as a
    // JobInterrupted that carries what was done; any other failure names what stays in the session.
    QCoro::Task<AutomationOutcome> importBody(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                              ImportProgressHandler progress, std::stop_token stop = {});

private:
    QCoro::Task<AutomationOutcome> importRun(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                             ImportProgressHandler progress, ImportSteps::ImportRunState& state,
                                             std::stop_token stop);
    // The failure as the job leaves with it, its text naming the tracks and the helper track the
    // run left in the session.
    static std::exception_ptr withWhatStays(const std::exception_ptr& failure,
                                            const ImportSteps::ImportRunState& state);

    RoutingSteps& routingSteps_;
    ImportSteps& importSteps_;
};

} // namespace quenda
