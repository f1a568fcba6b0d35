#include <Quenda2/automation/import/ProToolsImport.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/JobRunExit.h>
#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/automation/importsteps/ImportFileCheck.h>
#include <Quenda2/automation/importsteps/ImportSteps.h>
#include <Quenda2/automation/routing/RoutingSteps.h>
#include <Quenda2/automation/tracks/TrackNaming.h>
#include <Quenda2/automation/windows/DAWWindowOps.h>
#include <Quenda2/model/CoreError.h>
#include <Quenda2/model/ImportedFiles.h>
#include <Quenda2/platform/ImportPhaseLog.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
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

// "Gtr DI.wav": the user's own file, where the import was handed one prepared from it.
std::string shownFileName(const Instrument& instrument)
{
    const std::string& path =
        instrument.originalFilePath && !instrument.originalFilePath->empty() ? *instrument.originalFilePath
                                                                             : instrument.filePath;
    return std::filesystem::path(path).filename().string();
}

// The files of the instruments no Import call brought in, in the job's order.
std::vector<std::string> notImportedFileNames(const std::vector<Instrument>& instruments,
                                              const std::vector<std::string>& imported)
{
    std::map<std::string, std::size_t> left;
    for (const std::string& file : imported) {
        ++left[file];
    }
    std::vector<std::string> names;
    for (const Instrument& instrument : instruments) {
        if (const auto found = left.find(instrument.filePath); found != left.end() && found->second > 0) {
            --found->second;
            continue;
        }
        names.push_back(shownFileName(instrument));
    }
    return names;
}

// The failure of a run that imported part of its files: its text also names the files it did not
// import, and it carries those it did, and those of a call cut off that may have, for the queue to
// keep on the job. A stop carries them too, so that the job reopened leaves them out or looks for
// them first; it says nothing more.
std::exception_ptr withFilesAccounted(const std::exception_ptr& failure, const std::vector<Instrument>& instruments,
                                      const std::vector<std::string>& imported,
                                      const std::vector<std::string>& mayHaveBeen)
{
    if (imported.empty() && mayHaveBeen.empty()) {
        return failure;
    }
    if (sk::isCancellation(failure)) {
        return std::make_exception_ptr(
            WithImportedFiles<sk::CancellationError>(sk::CancellationError(), imported, mayHaveBeen));
    }
    try {
        std::rethrow_exception(failure);
    } catch (const CoreError& error) {
        std::string text = error.text();
        if (const std::vector<std::string> missing = notImportedFileNames(instruments, imported); !missing.empty()) {
            text += " Not imported: " + sk::text::joined(missing, ", ") + ".";
        }
        return std::make_exception_ptr(
            WithImportedFiles<CoreError>(CoreError(error.kind(), text), imported, mayHaveBeen));
    } catch (...) {
        return failure;
    }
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
    const std::vector<Instrument> instruments = data.tracks;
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
        const JobInterrupted leaving = interrupted->withPartial(ImportSteps::doneSoFar(requested, created, state));
        if (state.importedFiles.empty() && state.mayHaveBeenImportedFiles.empty()) {
            throw leaving;
        }
        throw WithImportedFiles<JobInterrupted>(leaving, state.importedFiles, state.mayHaveBeenImportedFiles);
    }
    std::rethrow_exception(withFilesAccounted(withWhatStays(failure, state), instruments, state.importedFiles,
                                              state.mayHaveBeenImportedFiles));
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

    // Before the first write: a file that went or changed since the drop would fail an Import
    // call half way, with the tracks before it left in the session and the file unnamed.
    auto checking = ImportFileCheck::checkOffMain(std::move(data.tracks));
    ImportFileCheck::Checked checked = co_await std::move(checking);
    sk::throwIfCancelled(stop);
    data.tracks = std::move(checked.tracks);
    if (!checked.unusable.empty()) {
        const std::string message = ImportFileCheck::stopMessage(checked.unusable);
        automationLogger().error("import: stopped before the first write \u2014 ", pub(message));
        throw CoreError::automationFailed(message);
    }
    state.warnings.insert(state.warnings.end(), checked.remade.begin(), checked.remade.end());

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
