#include <Quenda2/automation/import/ProToolsImport.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/JobRunExit.h>
#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/automation/importsteps/ImportSteps.h>
#include <Quenda2/automation/routing/RoutingSteps.h>
#include <Quenda2/automation/tracks/TrackNaming.h>
#include <Quenda2/automation/windows/DAWWindowOps.h>
#include <Quenda2/model/CoreError.h>
#include <Quenda2/platform/ImportPhaseLog.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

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

    const auto requested = static_cast<std::int64_t>(data.tracks.size());
    ImportSteps::ImportRunState state;
    JobSessionGuardScope holding(sessionGuard_);
    std::exception_ptr failure;
    try {
        co_await sessionGuard_.arm("importAudio", stop);
        auto running = importRun(std::move(data), std::move(plan), std::move(progress), state, stop);
        co_return co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    // A call cut short by the job's stop fails as a lost connection: the stop is what happened.
    if (stop.stop_requested() && JobSessionGuard::isConnectionLoss(failure)) {
        failure = std::make_exception_ptr(sk::CancellationError());
    }
    if (std::optional<JobInterrupted> interrupted = sessionGuard_.interruptionOfJob(failure)) {
        const auto created = static_cast<std::int64_t>(state.createdTracks.size());
        throw interrupted->withPartial(ImportSteps::doneSoFar(requested, created, state));
    }
    std::rethrow_exception(withWhatStays(failure, state));
}

std::exception_ptr ProToolsImport::withWhatStays(const std::exception_ptr& failure,
                                                 const ImportSteps::ImportRunState& state)
{
    if (sk::isCancellation(failure) || (state.createdTracks.empty() && !state.anchorTrack)) {
        return failure;
    }
    // Run again as it stands, the job would import these a second time: the user must know.
    std::string stays;
    if (!state.createdTracks.empty()) {
        stays += " Already imported into the session: " + sk::text::joined(state.createdTracks, ", ") + ".";
    }
    if (state.anchorTrack) {
        stays += " " + TrackNaming::leftoverAnchorWarning(*state.anchorTrack) + ".";
    }
    const std::exception_ptr leaving =
        jobrun::leavingError(failure, "import failed: ", jobrun::describeFailure(failure));
    try {
        std::rethrow_exception(leaving);
    } catch (const CoreError& error) {
        return std::make_exception_ptr(CoreError(error.kind(), error.text() + stays));
    } catch (...) {
        return leaving;
    }
}

QCoro::Task<AutomationOutcome> ProToolsImport::importRun(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                                         ImportProgressHandler progress,
                                                         ImportSteps::ImportRunState& state, std::stop_token stop)
{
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

    // Copies, not moves: should the tail be cut off, the run state still says what was done.
    ImportSteps::TailInputs inputs;
    inputs.routeRequests = std::move(state.routeRequests);
    inputs.excludedNames = unionOf(state.templateMatchedNames, state.presetRecalledNames);
    inputs.routeVerdict = verdict;
    inputs.panRequests = std::move(state.panRequests);
    inputs.heightNames = std::move(state.sessionTrackNames);
    inputs.normalizeTargets = std::move(created);
    inputs.stripSilenceItems = std::move(state.stripSilenceTracks);
    inputs.requested = static_cast<std::int64_t>(data.tracks.size());
    inputs.skipped = state.skipped;
    inputs.warnings = state.warnings;
    inputs.resetsKeyboardStateAfterPan = true;
    auto tail =
        importSteps_.runFinishingTail(std::move(inputs), std::move(data), std::move(plan), std::move(progress), stop);
    co_return co_await std::move(tail);
}

} // namespace quenda
