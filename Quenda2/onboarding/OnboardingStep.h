#pragma once

// The values of the guided tour: its steps, blocks, gates and presenter styles. Plain immutable
// values, built once from the block tables (OnboardingBlocks.cpp) and never stored.

#include <Quenda2/content/ContentScreens.h>
#include <Quenda2/model/AppState.h>
#include <Quenda2/onboarding/OnboardingTuning.h>
#include <Quenda2/onboarding/SettingsSection.h>
#include <Quenda2/ui/OnboardingAnchorID.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenda::onboarding {

using ImportPane = content::ImportScreens::Value;
using ExportPane = content::ExportScreens::Value;

// What ends a step without the user pressing the card's own button. The four valued kinds
// compare their value too.
struct OnboardingGate {
    enum class Kind {
        navigated,
        importPane,
        exportPane,
        settingsPane,
        none,
        filesImported,
        settingsOpened,
        processingFinished,
        printEditorOpened,
        printCreated,
    };

    Kind kind = Kind::none;
    AppState screen = AppState::dashboard;
    ImportPane importPane = ImportPane::Editor;
    ExportPane exportPane = ExportPane::Prints;
    SettingsSection section = SettingsSection::imports;

    static OnboardingGate navigatedTo(AppState state);
    static OnboardingGate importPaneIs(ImportPane pane);
    static OnboardingGate exportPaneIs(ExportPane pane);
    static OnboardingGate settingsPaneIs(SettingsSection section);
    static OnboardingGate of(Kind kind);

    bool operator==(const OnboardingGate& other) const;
};

enum class PresenterStyle { full, mini };
enum class OnboardingInteraction { routingPick };

// A navigation the tour itself asked for, so that its note is not taken for the user's.
struct OnboardingNavigationExpectation {
    std::optional<AppState> screen;
    std::optional<ImportPane> importPane;
    std::optional<ExportPane> exportPane;
    bool operator==(const OnboardingNavigationExpectation&) const = default;
};

struct OnboardingStep {
    std::string id;
    AppState screen = AppState::dashboard;
    std::optional<ui::OnboardingAnchorID> anchor;
    std::string title;
    std::string text;
    std::string videoName;
    std::optional<std::string> audioName;
    OnboardingGate gate;
    bool showsPTStatus = false;
    bool offersDemoMaterial = false;
    std::optional<ImportPane> importSubScreen;
    std::optional<ExportPane> exportSubScreen;
    std::string pipLabel;
    PresenterStyle pipStyle = PresenterStyle::mini;
    std::int64_t interactionsRequired = 0;
    std::optional<OnboardingInteraction> appEvent;
    std::optional<SettingsSection> settingsSection;
    bool rendersInPrintEditor = false;
    bool leavesUIOpen = false;
    bool hidesCard = false;

    // The gesture the demo pointer shows at the anchor: a tuned override, else a click for a
    // gated step and a select for one the user continues by hand.
    OnboardingDemoGesture demoGesture() const;
};

struct OnboardingBlock {
    std::string id;
    std::string title;
    std::string subtitle;
    std::string icon;
    std::int64_t minutes = 0;
    std::vector<OnboardingStep> steps;
    std::optional<std::string> nextBlockID;

    // The five blocks: import, organize, export, import-settings, export-settings.
    static const std::vector<OnboardingBlock>& all();
    // The block with exactly this id (case-sensitive), or null.
    static const OnboardingBlock* find(std::string_view id);
};

// The block tables, each built once on first use.
const OnboardingBlock& importBlock();
const OnboardingBlock& organizeBlock();
const OnboardingBlock& exportBlock();
const OnboardingBlock& importSettingsBlock();
const OnboardingBlock& exportSettingsBlock();

} // namespace quenda::onboarding
