/*
 * Runs the closing steps in a fixed order: routing, panning, track height, normalizing, strip
 * silence, meter and tempo. The helpers check the session before they act and confirm the write
 * afterwards, unless there was nothing to route or pan or the step was skipped. They share the
 * run's TailInputs: warnings gather there, and its keyboard state carries a refused focus from one
 * step to those after it. When the steps are done, runFinishingTail checks the session once more
 * and moves the gathered lists into the outcome. The label helpers supply the wording for steps
 * and messages.
 */
#include <Quenda2/automation/importsteps/ImportSteps.h>

#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/automation/routing/RoutingSteps.h>
#include <Quenda2/automation/tracks/TrackNaming.h>
#include <Quenda2/automation/windows/KeyboardSteps.h>
#include <Quenda2/platform/ImportPhaseLog.h>

#include <SystemKit/coding/EnumCoding.h>
#include <SystemKit/concurrency/Cancellation.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// How an import or organise run ends once its own work is done: the same steps in the same order
// for both, none of which throws, and the outcome built from what the run gathered.
namespace quenda {

namespace {

// Begins with a space because it is added straight after a step's name.
constexpr std::string_view skippedAfterRefusal =
    " not applied \u2014 skipped \u2014 Pro Tools did not take the focus earlier in this run";

void append(std::vector<std::string>& to, const std::vector<std::string>& lines)
{
    to.insert(to.end(), lines.begin(), lines.end());
}

} // namespace

// Optional fields of data decide whether height, normalizing, meter and tempo run; routing and
// panning are called in any case. The inputs are taken by value, so the references handed to the
// helpers point into this coroutine's frame and stay valid while each helper is awaited.
QCoro::Task<AutomationOutcome> ImportSteps::runFinishingTail(TailInputs inputs, MultiTrackImportData data,
                                                             std::vector<ImportPhase> plan,
                                                             ImportProgressHandler progress, std::stop_token stop)
{
    // A track routed by its template track or its preset is not routed again.
    std::vector<RouteAssignment> assignments =
        RoutingSteps::routableAssignments(inputs.routeRequests, inputs.routeVerdict, inputs.excludedNames);
    // The count is taken now because the assignments are moved into routeTailTracks, and the
    // outcome needs it at the end.
    const auto assignmentCount = static_cast<std::int64_t>(assignments.size());
    // A stop request is honoured here, before the routing phase is announced or a route is
    // written.
    sk::throwIfCancelled(stop);
    logImportPhaseStarted(ImportPhase::routing, assignmentCount, plan, progress);
    auto routing = routeTailTracks(std::move(assignments), stop);
    RoutingRetryResult routed = co_await std::move(routing);

    auto panning = panTailTracks(inputs);
    co_await std::move(panning);
    // An alias into inputs, not a copy: normalizing and strip silence read the same state through
    // inputs that the height, meter and tempo steps receive directly.
    KeyboardSteps::KeyboardStepState& keyboard = inputs.keyboardState;
    if (inputs.resetsKeyboardStateAfterPan) {
        // Replaces the whole state, so a focus refusal and the not applied lines recorded before
        // this point do not carry into the steps below.
        keyboard = KeyboardSteps::KeyboardStepState{};
    }
    // A job without a height skips the phase report along with the step; the other optional
    // settings below work the same way.
    if (data.trackHeight) {
        logImportPhaseStarted(ImportPhase::applyingTrackHeight, 0, plan, progress);
        auto sizing = applyTailTrackHeight(*data.trackHeight, inputs.heightNames, keyboard, stop);
        co_await std::move(sizing);
    }
    if (data.normalizeCeilingDBFS) {
        logImportPhaseStarted(ImportPhase::normalizingLevels, 0, plan, progress);
        auto normalizing = normalizeTailTracks(data, inputs, stop);
        co_await std::move(normalizing);
    }
    // The plan says whether the phase is reported; the work items whether anything is stripped.
    if (!inputs.stripSilenceItems.empty()) {
        logImportPhaseStarted(ImportPhase::strippingSilence, 0, plan, progress);
        auto stripping = stripTailSilence(inputs);
        co_await std::move(stripping);
    }
    if (data.sessionMeter) {
        logImportPhaseStarted(ImportPhase::settingSessionMeter, 0, plan, progress);
        auto metering = setTailSessionMeter(*data.sessionMeter, keyboard, stop);
        co_await std::move(metering);
    }
    if (data.sessionTempoBPM) {
        logImportPhaseStarted(ImportPhase::settingSessionTempo, 0, plan, progress);
        auto tempo = setTailSessionTempo(*data.sessionTempoBPM, keyboard, stop);
        co_await std::move(tempo);
    }

    // A step that failed as Pro Tools went away or the session changed became a warning; the job
    // did not end as its outcome would say.
    co_await sessionGuard_.check("the end of the run");
    logImportPlanFinished(plan, progress);

    AutomationOutcome outcome;
    outcome.requested = inputs.requested;
    // The skipped list is counted before the next line moves it away. With 12 requested and 2
    // skipped, 10 are reported as applied.
    outcome.applied = inputs.requested - static_cast<std::int64_t>(inputs.skipped.size());
    outcome.skipped = std::move(inputs.skipped);
    // This too reads the size before the list is moved two lines down: 8 assignments with 1
    // failure give 7 routed tracks.
    outcome.routedTrackCount = assignmentCount - static_cast<std::int64_t>(routed.failedRouteAssignments.size());
    outcome.routingFailures = std::move(routed.routingFailures);
    outcome.failedRouteAssignments = std::move(routed.failedRouteAssignments);
    outcome.warnings = std::move(inputs.warnings);
    // Lines about steps that were left out come from the keyboard state and are kept apart from
    // the warnings.
    outcome.notApplied = std::move(keyboard.notApplied);
    outcome.deletionFailures = std::move(inputs.deletionFailures);
    co_return outcome;
}

// Guards the routing pass only when there is something to route. With no assignments the pass is
// still called, so the caller gets its result in the usual form, but no session check or write
// confirmation surrounds it.
QCoro::Task<RoutingRetryResult> ImportSteps::routeTailTracks(std::vector<RouteAssignment> assignments,
                                                             std::stop_token stop)
{
    const bool routing = !assignments.empty();
    if (routing) {
        co_await sessionGuard_.check("routing");
    }
    // The names are copied out first because the assignments are moved into the pass, and the
    // confirmation afterwards still has to quote them.
    std::vector<std::string> routedNames;
    for (const RouteAssignment& assignment : assignments) {
        routedNames.push_back(assignment.track);
    }
    auto routingTask = routingSteps_.routingPass(std::move(assignments), stop);
    RoutingRetryResult routed = co_await std::move(routingTask);
    if (routing) {
        co_await sessionGuard_.confirmWrite("The routing of " + JobSessionGuard::quotedNames(routedNames));
    }
    co_return routed;
}

// Follows the same pattern as routing: an empty request list skips both guard calls but still goes
// through applyTrackPans.
QCoro::Task<void> ImportSteps::panTailTracks(TailInputs& inputs)
{
    if (!inputs.panRequests.empty()) {
        co_await sessionGuard_.check("panning");
    }
    std::vector<std::string> pannedNames;
    for (const auto& request : inputs.panRequests) {
        pannedNames.push_back(request.first);
    }
    auto panning = applyTrackPans(inputs.panRequests);
    const std::vector<std::string> unpanned = co_await std::move(panning);
    if (!pannedNames.empty()) {
        co_await sessionGuard_.confirmWrite("The pan of " + JobSessionGuard::quotedNames(pannedNames));
    }
    // Tracks that could not be panned become one warning that names them together, and the run
    // goes on to the next step.
    if (!unpanned.empty()) {
        inputs.warnings.push_back("Pan: " + sk::text::joined(unpanned, ", ")
                                  + " could not be panned to the side the stereo file came from \u2014 set it by "
                                    "hand in Pro Tools.");
    }
}

// The gate receives a callable rather than a started step, so the height change does not begin
// until the gate calls it. The callable holds names by reference, which is valid because this
// coroutine awaits the gate and its own caller keeps the set alive.
QCoro::Task<void> ImportSteps::applyTailTrackHeight(TrackHeight height, const sk::text::CanonicalSet& names,
                                                    KeyboardSteps::KeyboardStepState& keyboard, std::stop_token stop)
{
    co_await sessionGuard_.check("the track height");
    auto gating = keyboardSteps_.keyboardStepGate(trackHeightLabel(height), keyboard, [this, height, &names, stop] {
        return keyboardSteps_.applyTrackHeightStep(height, names, stop);
    });
    co_await std::move(gating);
    // The label is lowercased because it stands in the middle of the sentence here, whereas the
    // gate gets it with its capital.
    co_await sessionGuard_.confirmWrite("The " + sk::text::lowercased(trackHeightLabel(height)));
}

// Normalizing does not go through the keyboard gate, so it tests for a refused focus itself.
QCoro::Task<void> ImportSteps::normalizeTailTracks(const MultiTrackImportData& data, TailInputs& inputs,
                                                   std::stop_token stop)
{
    co_await sessionGuard_.check("normalizing");
    // After a refusal the step is noted as not applied and returns before the confirmation, since
    // nothing was written that could be confirmed.
    if (inputs.keyboardState.focusRefused) {
        inputs.keyboardState.notApplied.push_back("Audio normalize" + std::string(skippedAfterRefusal));
        co_return;
    }
    auto normalizing = keyboardSteps_.normalizeLevels(inputs.normalizeTargets, data, stop);
    const std::vector<std::string> warnings = co_await std::move(normalizing);
    append(inputs.warnings, warnings);
    co_await sessionGuard_.confirmWrite("The normalizing of " + JobSessionGuard::quotedNames(inputs.normalizeTargets));
}

// Has the same shape as normalizing: session check, refusal test, work, warnings, confirmation.
// The session is checked even when the step is then skipped.
QCoro::Task<void> ImportSteps::stripTailSilence(TailInputs& inputs)
{
    co_await sessionGuard_.check("strip silence");
    if (inputs.keyboardState.focusRefused) {
        inputs.keyboardState.notApplied.push_back("Strip silence" + std::string(skippedAfterRefusal));
        co_return;
    }
    // The work items carry more than a name, so the names are gathered separately for the
    // confirmation text.
    std::vector<std::string> strippedNames;
    for (const auto& item : inputs.stripSilenceItems) {
        strippedNames.push_back(item.trackName);
    }
    auto stripping = stripSilence(inputs.stripSilenceItems);
    const std::vector<std::string> warnings = co_await std::move(stripping);
    append(inputs.warnings, warnings);
    co_await sessionGuard_.confirmWrite("Strip Silence on " + JobSessionGuard::quotedNames(strippedNames));
}

// The callable holds its own copy of the meter, so it does not depend on this function's
// parameter.
QCoro::Task<void> ImportSteps::setTailSessionMeter(SessionMeter meter, KeyboardSteps::KeyboardStepState& keyboard,
                                                   std::stop_token stop)
{
    co_await sessionGuard_.check("the session meter");
    auto gating = keyboardSteps_.keyboardStepGate(meterLabel(meter), keyboard, [this, meter, stop] {
        return keyboardSteps_.applySessionMeterStep(meter.beats, meter.noteValue, stop);
    });
    co_await std::move(gating);
    co_await sessionGuard_.confirmWrite("The session meter " + meter.description());
}

QCoro::Task<void> ImportSteps::setTailSessionTempo(double bpm, KeyboardSteps::KeyboardStepState& keyboard,
                                                   std::stop_token stop)
{
    // Only the label is rounded: Pro Tools gets the tempo as the job asks it.
    co_await sessionGuard_.check("the session tempo");
    auto gating = keyboardSteps_.keyboardStepGate(
        tempoLabel(bpm), keyboard, [this, bpm, stop] { return keyboardSteps_.applySessionTempoStep(bpm, stop); });
    co_await std::move(gating);
    // The confirmation shows the tempo unrounded, so a job at 120.5 has the label "Tempo 121 BPM"
    // but is confirmed with its exact value.
    co_await sessionGuard_.confirmWrite("The session tempo of " + sk::text::formatDouble(bpm) + " BPM");
}

// Builds an outcome from the work lists alone. The lists are copied and stay usable, the applied
// count is taken from the caller instead of being derived from the skipped entries, and the
// routing fields keep their defaults.
AutomationOutcome ImportSteps::doneSoFar(std::int64_t requested, std::int64_t applied, const ImportWorkLists& lists)
{
    AutomationOutcome outcome;
    outcome.requested = requested;
    outcome.applied = applied;
    outcome.skipped = lists.skipped;
    outcome.warnings = lists.warnings;
    // An anchor track still recorded in the lists is reported as a warning of its own, after those
    // already gathered.
    if (lists.anchorTrack) {
        outcome.warnings.push_back(TrackNaming::leftoverAnchorWarning(*lists.anchorTrack));
    }
    return outcome;
}

std::string ImportSteps::trackHeightLabel(TrackHeight height)
{
    return "Track height '" + std::string(sk::coding::rawValue(height)) + "'";
}

std::string ImportSteps::meterLabel(const SessionMeter& meter)
{
    return "Meter " + meter.description();
}

// Rounds for display: 120.4 gives 120 and 119.5 gives 120.
std::string ImportSteps::tempoLabel(double bpm)
{
    // Whole beats, halves away from zero; a tempo with no whole-number form is shown as given.
    constexpr double wholeLimit = 9223372036854775808.0; // 2^63
    const double rounded = std::round(bpm);
    // The range is tested before the cast because converting a double outside the 64-bit range is
    // undefined. The upper test includes the limit, as 2^63 itself does not fit, while -2^63 does.
    // NaN needs the isfinite test, since both comparisons are false for it.
    if (!std::isfinite(bpm) || rounded < -wholeLimit || rounded >= wholeLimit) {
        return "Tempo " + sk::text::formatDouble(bpm) + " BPM";
    }
    return "Tempo " + sk::text::formatInteger(static_cast<std::int64_t>(rounded)) + " BPM";
}

} // namespace quenda
