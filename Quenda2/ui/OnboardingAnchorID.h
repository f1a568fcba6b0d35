#pragma once

// The fixed identifiers of the controls the guided tour points at. A control marked with one
// reports its frame under it (OnboardingAnchor.h); tour steps name the identifier they point at.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace quenda::ui {

// The raw value of each case is its name (QML marks controls with that text); the order is the
// declaration order the tour iterates in.
enum class OnboardingAnchorID {
    // The dashboard
    startImportColumn,
    startOrganizeColumn,
    startExportColumn,
    startRecents,
    // The workflow cards and areas
    workflowDropZone,
    organizeOpenSession,
    exportOpenSession,
    workflowEditor,
    workflowExportArea,
    // The import screen's routing
    importRouting,
    // The bottom navigation bar
    wizardCommitBar,
    wizardFooter,
    // The processing screen
    processingActiveJob,
    // The window chrome
    chromeSettingsButton,
    // The Pro Tools status of the organise and export screens
    organizePTStatus,
    exportPTStatus,
    // The editor
    vizTrackHeaders,
    vizTimeline,
    vizCenterCluster,
    vizTrailingCluster,
    // The import screen
    importPlacement,
    importPlacementImportAt,
    importPlacementTracks,
    importDestination,
    importDestinationPicker,
    importRoutingPicker,
    // The export screen
    exportFavorites,
    exportCreatePrint,
    exportCreatePrintInfo,
    exportNewPrint,
    exportPrintMeta,
    exportPrintActions,
    exportSettingsNaming,
    exportSettingsFormats,
    exportSettingsDestination,
    exportSettingsBounce,
    exportSettingsDelivery,
    // The print editor sheet
    printEditorGeneral,
    printEditorRange,
    printEditorAudio,
    printEditorTracks,
    printEditorCommit,
    // The settings panes
    settingsImportCategories,
    settingsImportStereo,
    settingsExportCategories,
};

inline constexpr std::size_t onboardingAnchorCaseCount = 45;

// Every case in declaration order.
const std::array<OnboardingAnchorID, onboardingAnchorCaseCount>& allOnboardingAnchorIDs();

std::string_view rawValue(OnboardingAnchorID id);

// The case whose raw value is `raw` exactly; none for any other text.
std::optional<OnboardingAnchorID> onboardingAnchorID(std::string_view raw);

} // namespace quenda::ui
