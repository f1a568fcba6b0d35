#include <Quenda2/automation/import/ProToolsImport.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/JobRunExit.h>
#include <Quenda2/automation/importsteps/ImportSteps.h>
#include <Quenda2/automation/routing/RoutingSteps.h>
#include <Quenda2/automation/windows/DAWWindowOps.h>
#include <Quenda2/model/CoreError.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/errors/Describe.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The import job's driver: the registration around the run, the fixed order of its steps and how
// a failure leaves it. Nothing a single track's failure causes ends the run; only the steps named
// here may throw, and what leaves is a cancellation or a CoreError.
namespace quenda {

namespace {

using sk::log::pub;

constexpr const char* companyName = "Velto-AI";
constexpr const char* applicationName = "Quenda";

std::set<std::string> unionOf(const std::set<std::string>& first, const std::set<std::string>& second)
{
    std::set<std::string> both = first;
    both.insert(second.begin(), second.end());
    return both;
}

} // namespace

QCoro::Task<AutomationOutcome> ProToolsImport::importAudio(MultiTrackImportData data, ImportProgressHandler progress,
                                                           std::stop_token stop)
{
    co_await sk::resumeOnMain();
    std::vector<ImportPhase> plan = plannedPhases(data, false);
    logImportPhaseStarted(ImportPhase::connecting, 0, plan, progress);

    jobrun::JobNames names{companyName, applicationName, "import failed: ", "importAudio failed: "};
    auto running = jobrun::registeredRun(
        ptsl_, windowOps_, workspace_, std::move(names),
        [this, data = std::move(data), plan = std::move(plan), progress = std::move(progress), stop]() mutable {
            return importBody(std::move(data), std::move(plan), std::move(progress), stop);
        },
        stop);
    co_return co_await std::move(running);
}

QCoro::Task<AutomationOutcome> ProToolsImport::importBody(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                                          ImportProgressHandler progress, std::stop_token stop)
{
    if (data.tracks.empty()) {
        logImportPlanFinished(plan, progress);
        co_return AutomationOutcome{};
    }

    ImportSteps::ImportRunState state;
    sk::throwIfCancelled(stop);

    logImportPhaseStarted(ImportPhase::importingTemplateData, 0, plan, progress);
    auto templateData = importSteps_.importTemplateData(data, plan, progress);
    const std::vector<std::string> templateWarnings = co_await std::move(templateData);
    state.warnings.insert(state.warnings.end(), templateWarnings.begin(), templateWarnings.end());

    sk::throwIfCancelled(stop);
    auto preflight = routingSteps_.preflightRoutes(data, stop);
    const RoutePreflight verdict = co_await std::move(preflight);
    if (const std::optional<std::string> message = RoutingSteps::unverifiedRoutesMessage(verdict)) {
        state.warnings.push_back(*message);
    }
    if (verdict.kind == RoutePreflight::Kind::unverifiable) {
        automationLogger().error("preflight: routes unverifiable (", pub(verdict.reason),
                                 ") \u2014 the routing pass is skipped for this job");
    }

    auto processing = importSteps_.processAudio(data.tracks, data, plan, progress, state, stop);
    std::vector<std::string> created = co_await std::move(processing);

    ImportSteps::TailInputs inputs;
    inputs.routeRequests = std::move(state.routeRequests);
    inputs.excludedNames = unionOf(state.templateMatchedNames, state.presetRecalledNames);
    inputs.routeVerdict = verdict;
    inputs.panRequests = std::move(state.panRequests);
    inputs.heightNames = std::move(state.sessionTrackNames);
    inputs.normalizeTargets = std::move(created);
    inputs.stripSilenceItems = std::move(state.stripSilenceTracks);
    inputs.requested = static_cast<std::int64_t>(data.tracks.size());
    inputs.skipped = std::move(state.skipped);
    inputs.warnings = std::move(state.warnings);
    inputs.resetsKeyboardStateAfterPan = true;
    auto tail =
        importSteps_.runFinishingTail(std::move(inputs), std::move(data), std::move(plan), std::move(progress), stop);
    co_return co_await std::move(tail);
}

} // namespace quenda
