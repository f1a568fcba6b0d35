#pragma once

// The one object that runs the guided tour: what it shows (hub, a step of a block, a prompt
// between blocks, the finale or nothing), its moves on the user's buttons and on the screens'
// reports, the blocks completed (kept in the user defaults), and its side channels: presenter,
// narration, step progress, the Escape and click monitors and screen views. The main window sees
// it as its ContentTour. Main thread.

#include <Quenda2/content/ContentTour.h>
#include <Quenda2/onboarding/OnboardingPresenting.h>
#include <Quenda2/onboarding/OnboardingStep.h>
#include <Quenda2/onboarding/OnboardingStepProgress.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sk {
class Sleeper;
class UserDefaults;
} // namespace sk

namespace quenda::onboarding {

inline constexpr const char* completedBlocksKey = "onboarding.completedBlocks";
inline constexpr const char* hasCompletedKey = "onboarding.hasCompleted";

class OnboardingState : public content::ContentTour {
    Q_OBJECT
    Q_PROPERTY(bool onScreen READ isOnScreen NOTIFY changed)
    Q_PROPERTY(bool offersSkip READ offersSkip NOTIFY changed)
    Q_PROPERTY(bool hubVisible READ hubVisible NOTIFY changed)
    Q_PROPERTY(bool finaleVisible READ finaleVisible NOTIFY changed)
    Q_PROPERTY(bool awaitingSecondEscapeToLeave READ awaitingSecondEscapeToLeave NOTIFY changed)
    Q_PROPERTY(QString activeBlockID READ activeBlockID NOTIFY changed)
    Q_PROPERTY(int stepIndex READ stepIndex NOTIFY changed)

public:
    enum class HubPhase { welcome, chooseFlow };
    enum class NavigationDirection { forward, backward };

    struct Services {
        sk::UserDefaults* defaults = nullptr;
        sk::Sleeper* sleeper = nullptr;
        OnboardingPresenting* presenter = nullptr;
        OnboardingEventMonitors* monitors = nullptr;
        // Stops the narration voice.
        std::function<void()> stopNarration;
        // Records a screen view under this name.
        std::function<void(const std::string&)> sendScreen;
    };

    explicit OnboardingState(Services services, QObject* parent = nullptr);
    ~OnboardingState() override;

    // Installed by the main window.
    void setRequestScreen(std::function<void(const OnboardingStep&)> requestScreen);
    void setSessionIsOpen(std::function<bool()> sessionIsOpen);

    // Queries.
    const OnboardingStep* currentStep() const;
    bool isOnScreen() const override;
    bool offersSkip() const;
    std::set<std::string> completedBlockIDs() const;
    std::optional<double> narrationStartOffset() const;
    bool hasCompletedOnboarding() const;

    const OnboardingBlock* activeBlock() const { return activeBlock_; }
    QString activeBlockID() const;
    int stepIndex() const { return stepIndex_; }
    NavigationDirection navigationDirection() const { return navigationDirection_; }
    bool hubVisible() const { return hubVisible_; }
    HubPhase hubPhase() const { return hubPhase_; }
    bool introSeen() const { return introSeen_; }
    bool introFinished() const { return introFinished_; }
    bool finaleVisible() const { return finaleVisible_; }
    int completionVersion() const { return completionVersion_; }
    const OnboardingBlock* continuePrompt() const { return continuePrompt_; }
    const OnboardingBlock* flowDonePrompt() const { return flowDonePrompt_; }
    const std::optional<content::TourFlowBreak>& pendingFlowBreak() const { return pendingFlowBreak_; }
    bool awaitingSecondEscapeToLeave() const { return awaitingSecondEscapeToLeave_; }
    const std::vector<std::string>& pendingChain() const { return pendingChain_; }
    const OnboardingNavigationExpectation& expectedNavigation() const { return expectedNavigation_; }
    bool escapeMonitorInstalled() const { return escapeMonitor_ != nullptr; }
    bool clickMonitorInstalled() const { return clickMonitor_ != nullptr; }
    OnboardingStepProgress& stepProgress() { return stepProgress_; }
    OnboardingGeometryState& geometry() { return geometry_; }

    // The fields views write through bindings; the screen-defining ones report the screen.
    void setHubVisible(bool visible);
    void setHubPhase(HubPhase phase);
    void setFinaleVisible(bool visible);
    void setIntroSeen(bool seen);
    void setIntroFinished(bool finished);

    // Commands.
    void startBlock(const OnboardingBlock& block, std::vector<std::string> chain, long long startIndex);
    void advance();
    void goBack();
    void returnToPrintEditorStep();
    void completeActiveBlock();
    void noteNavigation(AppState screen) override;
    void noteImportPane(ImportPane pane) override;
    void noteExportPane(ExportPane pane) override;
    void noteSettingsPane(SettingsSection section);
    void offerFirstRun();
    void showHub();
    void replayTour();
    void finishTour() override;
    void leaveBlockToHub();
    void dismissContinuePrompt();
    void dismissFlowDonePrompt();
    // Accepting the continue prompt: its block with the pending chain, past a first step that waits
    // for the Settings window, which is already open.
    void continueWithPrompt();
    void handleEscape();
    void videoDidFinish(const std::string& stepID);

    // The main window's view of the tour.
    bool hasActiveBlock() const override { return activeBlock_ != nullptr; }
    bool offersEndOnboarding() const override { return offersSkip(); }
    bool currentStepOpensSettings() const override;
    bool currentStepNamesSettingsSection() const override;
    void requestFlowBreak(content::TourFlowBreak flowBreak) override;
    // The user stays in the tour: the held action is dropped.
    void clearFlowBreak();
    void advanceStep() override { advance(); }
    void noteQueueFinished() override;
    void noteQueuedInsteadOfProcessing() override;
    void noteRoutingInteraction() override;

private:
    void setActiveBlock(const OnboardingBlock* block);
    void setStepIndex(int index);
    void presentCurrentStep();
    void endActiveBlock(bool stopNarration);
    void rewindTo(std::optional<std::size_t> index);
    void installEscapeMonitorIfAbsent();
    void reportScreen();
    void setCompletedRaw(const std::string& raw);
    void setHasCompleted(bool completed);
    void stopVoice();

    Services services_;
    OnboardingStepProgress stepProgress_;
    OnboardingGeometryState geometry_;
    bool hubVisible_ = false;
    HubPhase hubPhase_ = HubPhase::welcome;
    bool introSeen_ = false;
    bool introFinished_ = false;
    const OnboardingBlock* activeBlock_ = nullptr;
    int stepIndex_ = 0;
    NavigationDirection navigationDirection_ = NavigationDirection::forward;
    int completionVersion_ = 0;
    const OnboardingBlock* continuePrompt_ = nullptr;
    const OnboardingBlock* flowDonePrompt_ = nullptr;
    bool finaleVisible_ = false;
    std::optional<content::TourFlowBreak> pendingFlowBreak_;
    bool awaitingSecondEscapeToLeave_ = false;
    sk::TaskHandle<void> escapeConfirmationExpiry_;
    bool didOfferFirstRun_ = false;
    std::vector<std::string> pendingChain_;
    std::optional<std::string> lastReportedScreen_;
    std::shared_ptr<void> clickMonitor_;
    std::shared_ptr<void> escapeMonitor_;
    OnboardingNavigationExpectation expectedNavigation_;
    std::function<void(const OnboardingStep&)> requestScreen_;
    std::function<bool()> sessionIsOpen_;
};

} // namespace quenda::onboarding
