/*
 * Works out which phases a run will go through and turns a position in that plan into a fraction
 * for a progress display. A single table gives each phase its name, title and weight, and the
 * lookups index it directly by the enumeration's value. The list from plannedPhases is meant for
 * ImportProgress::phases, where fraction weighs the finished phases and the current one against
 * the whole plan.
 */
#include <Quenda2/model/ImportPhase.h>

#include <Quenda2/model/MultiTrackImportData.h>

#include <algorithm>

namespace quenda {

namespace {

// One row per phase. The views point at string literals, so the lookups can hand them out without
// any lifetime concern.
struct PhaseInfo {
    ImportPhase phase;
    std::string_view rawValue;
    std::string_view title;
    double weight;
};

// Rows must stand in the order of the ImportPhase declaration. A surplus row does not compile, but
// a missing one leaves a zero-filled last row, with an empty name and weight 0.
constexpr std::array<PhaseInfo, importPhaseCount> phaseTable{{
    {ImportPhase::preparingSession, "preparingSession", "Preparing session", 10},
    {ImportPhase::connecting, "connecting", "Connecting to Pro Tools", 2},
    {ImportPhase::importingTemplateData, "importingTemplateData", "Importing template data", 5},
    {ImportPhase::processingAudio, "processingAudio", "Processing audio", 10},
    {ImportPhase::deletingRemovedTracks, "deletingRemovedTracks", "Deleting removed tracks", 3},
    {ImportPhase::combiningStereoPairs, "combiningStereoPairs", "Merging stereo pairs", 8},
    {ImportPhase::organizingTracks, "organizingTracks", "Organizing tracks", 30},
    {ImportPhase::placingInFolders, "placingInFolders", "Placing tracks in folders", 10},
    {ImportPhase::orderingTracks, "orderingTracks", "Ordering tracks", 5},
    {ImportPhase::importingTracks, "importingTracks", "Importing tracks", 40},
    {ImportPhase::matchingTemplateTracks, "matchingTemplateTracks", "Matching template tracks", 20},
    {ImportPhase::recallingTrackPresets, "recallingTrackPresets", "Recalling track presets", 20},
    {ImportPhase::routing, "routing", "Routing tracks", 15},
    {ImportPhase::applyingTrackHeight, "applyingTrackHeight", "Applying track height", 3},
    {ImportPhase::normalizingLevels, "normalizingLevels", "Normalizing levels", 10},
    {ImportPhase::strippingSilence, "strippingSilence", "Stripping silence", 8},
    {ImportPhase::settingSessionMeter, "settingSessionMeter", "Setting time signature", 3},
    {ImportPhase::settingSessionTempo, "settingSessionTempo", "Setting session tempo", 3},
}};

// No range check: the value must be one of the declared phases.
const PhaseInfo& info(ImportPhase phase)
{
    return phaseTable[static_cast<std::size_t>(phase)];
}

} // namespace

// Built from the table, so a new row appears here too. The header's extern declaration is what
// makes this const visible to other source files.
const std::array<ImportPhase, importPhaseCount> allImportPhases = [] {
    std::array<ImportPhase, importPhaseCount> phases{};
    for (std::size_t i = 0; i < importPhaseCount; ++i) {
        phases[i] = phaseTable[i].phase;
    }
    return phases;
}();

std::string_view rawValue(ImportPhase phase)
{
    return info(phase).rawValue;
}

std::optional<ImportPhase> importPhase(std::string_view rawValue)
{
    for (const PhaseInfo& entry : phaseTable) {
        if (entry.rawValue == rawValue) {
            return entry.phase;
        }
    }
    return std::nullopt;
}

std::string_view title(ImportPhase phase)
{
    return info(phase).title;
}

double weight(ImportPhase phase)
{
    return info(phase).weight;
}

// The order of the pushes is the order of the plan, and fraction counts everything before
// phaseIndex as finished, so the run has to report its phases in this same order.
std::vector<ImportPhase> plannedPhases(const MultiTrackImportData& data, bool organize)
{
    std::vector<ImportPhase> plan{ImportPhase::preparingSession, ImportPhase::connecting};
    const auto addIf = [&plan](bool condition, ImportPhase phase) {
        if (condition) {
            plan.push_back(phase);
        }
    };

    // Without tracks the later options are ignored: an organise run can still delete tracks, and
    // an import is left with the first two phases.
    if (data.tracks.empty()) {
        addIf(organize && !data.tracksToDelete.empty(), ImportPhase::deletingRemovedTracks);
        return plan;
    }

    // A path that is present but empty counts as not set.
    const bool templatePathSet = data.templatePath && !data.templatePath->empty();
    const bool templateMatching = data.importMode == ImportMode::matchTemplate && templatePathSet;
    // Wider than templateMatching: importsTemplateTracks brings in template data in any mode, but
    // matching tracks needs matchTemplate.
    const bool templateData =
        (data.importMode == ImportMode::matchTemplate || data.importsTemplateTracks) && templatePathSet;
    const bool trackPresets = data.importMode == ImportMode::trackPreset;

    addIf(templateData, ImportPhase::importingTemplateData);
    if (organize) {
        addIf(!data.tracksToDelete.empty(), ImportPhase::deletingRemovedTracks);
        addIf(!data.stereoPairs.empty(), ImportPhase::combiningStereoPairs);
        plan.push_back(ImportPhase::organizingTracks);
        addIf(templateMatching, ImportPhase::matchingTemplateTracks);
        addIf(trackPresets, ImportPhase::recallingTrackPresets);
        addIf(data.routing && data.moveTracks, ImportPhase::placingInFolders);
        plan.push_back(ImportPhase::orderingTracks);
    } else {
        plan.push_back(ImportPhase::processingAudio);
        plan.push_back(ImportPhase::importingTracks);
        addIf(templateMatching, ImportPhase::matchingTemplateTracks);
        addIf(trackPresets, ImportPhase::recallingTrackPresets);
    }

    // These follow both kinds of run, each depending on its own setting alone.
    addIf(data.routing, ImportPhase::routing);
    addIf(data.trackHeight.has_value(), ImportPhase::applyingTrackHeight);
    addIf(data.normalizeCeilingDBFS.has_value(), ImportPhase::normalizingLevels);
    addIf(data.stripsSilence(), ImportPhase::strippingSilence);
    addIf(data.sessionMeter.has_value(), ImportPhase::settingSessionMeter);
    addIf(data.sessionTempoBPM.has_value(), ImportPhase::settingSessionTempo);
    return plan;
}

double ImportProgress::fraction() const
{
    double total = 0;
    for (ImportPhase phase : phases) {
        total += weight(phase);
    }
    // Written as !(total > 0) so that a NaN total is caught as well as zero, before the division
    // below.
    if (phases.empty() || !(total > 0)) {
        return 0;
    }

    // The index is compared, never converted, so any value is safe.
    const auto count = static_cast<std::int64_t>(phases.size());
    // An index past the end counts every phase as finished; a negative one counts none.
    const std::int64_t finishedCount = std::clamp<std::int64_t>(phaseIndex, 0, count);
    double finished = 0;
    for (std::int64_t i = 0; i < finishedCount; ++i) {
        finished += weight(phases[static_cast<std::size_t>(i)]);
    }
    const double current =
        phaseIndex >= 0 && phaseIndex < count ? weight(phases[static_cast<std::size_t>(phaseIndex)]) : 0.0;
    // The share is not limited here: 3 units of 2 gives 1.5 and runs into the next phase's part.
    // Only the overall result is clamped.
    const double phaseFraction =
        unitsTotal >= 1 ? static_cast<double>(unitsDone) / static_cast<double>(unitsTotal) : 0.0;

    // With weights 10, 2, 10 and 40, index 3 and 5 of 10 units done, finished is 22 and the
    // current phase adds 20, so the result is 42 / 62, about 0.68.
    const double overall = (phaseFraction * current + finished) / total;
    return std::clamp(overall, 0.0, 1.0);
}

} // namespace quenda
