#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

struct MultiTrackImportData;

// The steps of an import or organise run, declared in the order a run takes them (an organise
// plan moves placingInFolders and orderingTracks after the template and preset steps).
// Not stored.
enum class ImportPhase {
    preparingSession,
    connecting,
    importingTemplateData,
    processingAudio,
    deletingRemovedTracks,
    combiningStereoPairs,
    organizingTracks,
    placingInFolders,
    orderingTracks,
    importingTracks,
    matchingTemplateTracks,
    recallingTrackPresets,
    routing,
    applyingTrackHeight,
    normalizingLevels,
    strippingSilence,
    settingSessionMeter,
    settingSessionTempo,
};

inline constexpr std::size_t importPhaseCount = 18;
extern const std::array<ImportPhase, importPhaseCount> allImportPhases;

// The case name, which is also the phase's text in logs and in the hang marker.
std::string_view rawValue(ImportPhase phase);
// Exact comparison with the raw values; unknown text gives none.
std::optional<ImportPhase> importPhase(std::string_view rawValue);
// "Preparing session", shown in progress lines.
std::string_view title(ImportPhase phase);
// Share of the run's progress; only the ratios between phases matter.
double weight(ImportPhase phase);

// The phases a run goes through, worked out from its data before it starts.
std::vector<ImportPhase> plannedPhases(const MultiTrackImportData& data, bool organize);

// The progress of a run: where it is in its plan and how far the current phase has got.
struct ImportProgress {
    std::vector<ImportPhase> phases{};
    std::int64_t phaseIndex = 0;
    std::string detail{};
    std::int64_t unitsDone = 0;
    std::int64_t unitsTotal = 0; // below 1: the current phase adds nothing

    // The finished phases' weight plus the done share of the current one, over the plan's
    // total weight, held within 0 ... 1.
    double fraction() const;

    bool operator==(const ImportProgress&) const = default;
};

using ImportProgressCallback = std::function<void(const ImportProgress&)>;

} // namespace quenda
