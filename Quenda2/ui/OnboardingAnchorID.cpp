/*
 * Maps each tour anchor identifier to its text and back, both ways through one table built at
 * compile time. A static assertion ties the table's order to the enumeration, so going from
 * identifier to text is a direct index, while going from text to identifier is a linear search.
 * The list of identifiers is copied out of the same table on first use. Nothing here changes after
 * it is built, so callers may keep the views and references they get.
 */
#include <Quenda2/ui/OnboardingAnchorID.h>

#include <algorithm>

namespace quenda::ui {

namespace {

// The text views string literals, which live as long as the program, so a view handed out by
// rawValue never dangles.
struct OnboardingAnchorCase {
    OnboardingAnchorID id;
    std::string_view raw;
};

constexpr std::array<OnboardingAnchorCase, onboardingAnchorCaseCount> makeOnboardingAnchorCases()
{
    using enum OnboardingAnchorID;
    // The outer braces are the std::array's, the inner ones its built-in array's. One row too many
    // does not compile; one too few leaves a zeroed last row, whose id 0 does not match its index
    // and so fails the order check below.
    return {{
        {startImportColumn, "startImportColumn"},
        {startOrganizeColumn, "startOrganizeColumn"},
        {startExportColumn, "startExportColumn"},
        {startRecents, "startRecents"},
        {workflowDropZone, "workflowDropZone"},
        {organizeOpenSession, "organizeOpenSession"},
        {exportOpenSession, "exportOpenSession"},
        {workflowEditor, "workflowEditor"},
        {workflowExportArea, "workflowExportArea"},
        {importRouting, "importRouting"},
        {wizardCommitBar, "wizardCommitBar"},
        {wizardFooter, "wizardFooter"},
        {processingActiveJob, "processingActiveJob"},
        {chromeSettingsButton, "chromeSettingsButton"},
        {organizePTStatus, "organizePTStatus"},
        {exportPTStatus, "exportPTStatus"},
        {vizTrackHeaders, "vizTrackHeaders"},
        {vizTimeline, "vizTimeline"},
        {vizCenterCluster, "vizCenterCluster"},
        {vizTrailingCluster, "vizTrailingCluster"},
        {importPlacement, "importPlacement"},
        {importPlacementImportAt, "importPlacementImportAt"},
        {importPlacementTracks, "importPlacementTracks"},
        {importDestination, "importDestination"},
        {importDestinationPicker, "importDestinationPicker"},
        {importRoutingPicker, "importRoutingPicker"},
        {exportFavorites, "exportFavorites"},
        {exportCreatePrint, "exportCreatePrint"},
        {exportCreatePrintInfo, "exportCreatePrintInfo"},
        {exportNewPrint, "exportNewPrint"},
        {exportPrintMeta, "exportPrintMeta"},
        {exportPrintActions, "exportPrintActions"},
        {exportSettingsNaming, "exportSettingsNaming"},
        {exportSettingsFormats, "exportSettingsFormats"},
        {exportSettingsDestination, "exportSettingsDestination"},
        {exportSettingsBounce, "exportSettingsBounce"},
        {exportSettingsDelivery, "exportSettingsDelivery"},
        {printEditorGeneral, "printEditorGeneral"},
        {printEditorRange, "printEditorRange"},
        {printEditorAudio, "printEditorAudio"},
        {printEditorTracks, "printEditorTracks"},
        {printEditorCommit, "printEditorCommit"},
        {settingsImportCategories, "settingsImportCategories"},
        {settingsImportStereo, "settingsImportStereo"},
        {settingsExportCategories, "settingsExportCategories"},
    }};
}

constexpr auto onboardingAnchorCases = makeOnboardingAnchorCases();

// The table is indexed by the enumeration's value; a case added out of place fails here.
constexpr bool onboardingAnchorTableInOrder()
{
    // Row 2, for example, must hold startExportColumn, whose value is 2. Swapping two rows would
    // make rawValue return the wrong text, so it stops the build instead.
    for (std::size_t i = 0; i < onboardingAnchorCases.size(); ++i) {
        if (static_cast<std::size_t>(onboardingAnchorCases[i].id) != i) {
            return false;
        }
    }
    // The last enumerator has the value 44, and 44 + 1 is the count of 45. A case appended after
    // it has to take its place in this line, along with a new row and a raised count.
    return static_cast<std::size_t>(OnboardingAnchorID::settingsExportCategories) + 1 == onboardingAnchorCaseCount;
}
static_assert(onboardingAnchorTableInOrder());

} // namespace

const std::array<OnboardingAnchorID, onboardingAnchorCaseCount>& allOnboardingAnchorIDs()
{
    // Filled once, on the first call; initialising a local static is thread-safe, and the returned
    // reference stays valid for later callers.
    static const auto all = [] {
        std::array<OnboardingAnchorID, onboardingAnchorCaseCount> ids{};
        std::transform(onboardingAnchorCases.begin(), onboardingAnchorCases.end(), ids.begin(),
                       [](const OnboardingAnchorCase& c) { return c.id; });
        return ids;
    }();
    return all;
}

std::string_view rawValue(OnboardingAnchorID id)
{
    // at() throws std::out_of_range for a value cast from outside the enumeration, rather than
    // reading past the table.
    return onboardingAnchorCases.at(static_cast<std::size_t>(id)).raw;
}

std::optional<OnboardingAnchorID> onboardingAnchorID(std::string_view raw)
{
    // The comparison is exact and case-sensitive, so "StartRecents" finds nothing. At most 45 rows
    // are compared.
    for (const OnboardingAnchorCase& c : onboardingAnchorCases) {
        if (c.raw == raw) {
            return c.id;
        }
    }
    return std::nullopt;
}

} // namespace quenda::ui
