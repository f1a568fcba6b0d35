/*
 * Connects the tour state to the main window through a set of callable ports, so a tour step
 * becomes a change of screen, pane or window. Attaching installs two callbacks in the state and
 * then offers the first run; detaching empties them. In the other direction, the state's change
 * signal brings the window to the dashboard when the hub appears. The remaining methods word and
 * answer the leave question and the prompts from what the state holds at that moment.
 */
#include <Quenda2/onboarding/OnboardingMainWindowHooks.h>

#include <Quenda2/content/ContentViewModel.h>
#include <Quenda2/onboarding/OnboardingState.h>
#include <Quenda2/onboarding/OnboardingTuning.h>

namespace quenda::onboarding {

namespace {
// Seconds between the move to the dashboard and the opening of the hub on a replay.
constexpr double replayDelay = 0.45;
}

OnboardingWindowPorts OnboardingWindowPorts::of(content::ContentViewModel& content,
                                                std::function<void()> openSettingsWindow,
                                                std::function<void()> bringToFront)
{
    // The ports hold a guarded pointer and can outlive the model: then the screen reads as
    // dashboard, the session as closed, and requests to show something do nothing.
    QPointer<content::ContentViewModel> model(&content);
    OnboardingWindowPorts ports;
    ports.currentScreen = [model] { return model ? model->currentState() : AppState::dashboard; };
    ports.showScreen = [model](AppState screen) {
        if (model) {
            model->presentScreen(screen);
        }
    };
    ports.showImportPane = [model](ImportPane pane) {
        if (model) {
            model->setImportSubScreen(pane);
        }
    };
    ports.showExportPane = [model](ExportPane pane) {
        if (model) {
            model->setExportSubScreen(pane);
        }
    };
    ports.openSettingsWindow = std::move(openSettingsWindow);
    ports.bringToFront = std::move(bringToFront);
    ports.sessionIsOpen = [model] { return model && model->sessionIsOpen(); };
    return ports;
}

OnboardingMainWindowHooks::OnboardingMainWindowHooks(OnboardingState& state, OnboardingWindowPorts window,
                                                     sk::Sleeper& sleeper, QObject* parent)
    : QObject(parent), state_(&state), window_(std::move(window)), sleeper_(sleeper)
{
    // A hub already visible at this point does not count as newly opened, so the next state change
    // does not move the window.
    hubWasVisible_ = state.hubVisible();
    connect(&state, &content::ContentTour::changed, this, &OnboardingMainWindowHooks::stateChanged);
}

// The pending replay is dropped and the state's callbacks are emptied, so the state keeps no calls
// into a destroyed object.
OnboardingMainWindowHooks::~OnboardingMainWindowHooks()
{
    replay_.cancel();
    detach();
}

void OnboardingMainWindowHooks::attach()
{
    if (!state_) {
        return;
    }
    QPointer<OnboardingMainWindowHooks> self(this);
    state_->setRequestScreen([self](const OnboardingStep& step) {
        if (self) {
            self->presentTourScreen(step);
        }
    });
    state_->setSessionIsOpen([self] { return self && self->window_.sessionIsOpen && self->window_.sessionIsOpen(); });
    // Comes last so that the screen and session callbacks are already in place when the offer is
    // made.
    state_->offerFirstRun();
}

void OnboardingMainWindowHooks::detach()
{
    if (state_) {
        state_->setRequestScreen({});
        state_->setSessionIsOpen({});
    }
}

// Print editor steps ask nothing of the window and settings steps only open the settings window.
// For the others the screen is set first, then the pane, because which pane applies depends on the
// screen that is really showing.
void OnboardingMainWindowHooks::presentTourScreen(const OnboardingStep& step)
{
    if (step.rendersInPrintEditor) {
        return;
    }
    if (step.settingsSection) {
        if (window_.openSettingsWindow) {
            window_.openSettingsWindow();
        }
        return;
    }
    if (step.gate.kind == OnboardingGate::Kind::settingsOpened && window_.bringToFront) {
        window_.bringToFront();
    }
    const AppState current = window_.currentScreen ? window_.currentScreen() : AppState::dashboard;
    if (step.screen != current && window_.showScreen) {
        window_.showScreen(step.screen);
    }
    const bool backward = state_ && state_->navigationDirection() == OnboardingState::NavigationDirection::backward;
    // Going forward, a gated step gets its screen but its pane is left alone. Going backward, or
    // with no gate, the pane is set as well.
    if (step.gate.kind != OnboardingGate::Kind::none && !backward) {
        return;
    }
    // Read again because showScreen may have changed the screen or left it as it was. Without a
    // port to ask, the step's own screen is assumed.
    const AppState now = window_.currentScreen ? window_.currentScreen() : step.screen;
    // The import pane setting serves both the import and the organize screen; the export pane
    // applies to the export screen alone.
    if (step.importSubScreen && (now == AppState::import_ || now == AppState::organize) && window_.showImportPane) {
        window_.showImportPane(*step.importSubScreen);
    }
    if (step.exportSubScreen && now == AppState::export_ && window_.showExportPane) {
        window_.showExportPane(*step.exportSubScreen);
    }
}

// Without a port to read the screen the window is taken to be on the dashboard already, and
// nothing is asked of it.
void OnboardingMainWindowHooks::toDashboard()
{
    const AppState current = window_.currentScreen ? window_.currentScreen() : AppState::dashboard;
    if (current != AppState::dashboard && window_.showScreen) {
        window_.showScreen(AppState::dashboard);
    }
}

// On the dashboard the hub opens at once; from elsewhere the window moves first and the hub
// follows after the delay. Cancelling first means repeated calls leave one pending opening.
void OnboardingMainWindowHooks::replayTour()
{
    if (!state_) {
        return;
    }
    replay_.cancel();
    const AppState current = window_.currentScreen ? window_.currentScreen() : AppState::dashboard;
    if (current == AppState::dashboard) {
        state_->showHub();
        return;
    }
    toDashboard();
    QPointer<OnboardingMainWindowHooks> self(this);
    sk::Sleeper* sleeper = &sleeper_;
    replay_ = sk::TaskHandle<void>::start(this, [self, sleeper](std::stop_token stop) -> QCoro::Task<void> {
        co_await OnboardingTuning::wait(*sleeper, replayDelay, stop);
        // The state is checked again here because the check at the top was made before the wait.
        if (!stop.stop_requested() && self && self->state_) {
            self->state_->showHub();
        }
    });
}

void OnboardingMainWindowHooks::stateChanged()
{
    const bool hub = state_ && state_->hubVisible();
    // Only the change from hidden to visible moves the window. Acting on each signal while the hub
    // is visible would pull the window back to the dashboard at every state change.
    if (hub && !hubWasVisible_) {
        toDashboard();
    }
    hubWasVisible_ = hub;
    emit changed();
}

bool OnboardingMainWindowHooks::escapeHintVisible() const
{
    return state_ && state_->awaitingSecondEscapeToLeave();
}

bool OnboardingMainWindowHooks::leaveQuestionVisible() const
{
    return state_ && state_->pendingFlowBreak().has_value();
}

QString OnboardingMainWindowHooks::leaveTitle() const
{
    return state_ && state_->hasActiveBlock() ? QStringLiteral("Leave the tour?") : QStringLiteral("Leave the walkthrough?");
}

QString OnboardingMainWindowHooks::leaveMessage() const
{
    return QStringLiteral("Your work is saved. To restart later, choose Help \u2192 Replay Onboarding.");
}

QString OnboardingMainWindowHooks::leaveLabel() const
{
    if (!state_ || !state_->pendingFlowBreak()) {
        return {};
    }
    // The destination has to read on from "and": with "open Settings" the label is "Leave and open
    // Settings".
    return QStringLiteral("Leave and ") + state_->pendingFlowBreak()->destination;
}

void OnboardingMainWindowHooks::leave()
{
    if (!state_ || !state_->pendingFlowBreak()) {
        return;
    }
    // The action is copied before the tour finishes, since finishing may clear the pending break
    // that holds it. It then runs with the tour already ended, so the step the user was on no
    // longer stands in its way.
    const std::function<void()> action = state_->pendingFlowBreak()->action;
    state_->finishTour();
    if (action) {
        action();
    }
}

// Drops the question and its stored action without running it; the tour goes on.
void OnboardingMainWindowHooks::stay()
{
    if (state_) {
        state_->clearFlowBreak();
    }
}

bool OnboardingMainWindowHooks::promptVisible() const
{
    return state_ && (state_->continuePrompt() || state_->flowDonePrompt());
}

// Ends the whole tour, unlike backToOnboarding, which only dismisses the prompt before going to
// the dashboard.
void OnboardingMainWindowHooks::letsGo()
{
    if (!state_) {
        return;
    }
    state_->finishTour();
    toDashboard();
}

void OnboardingMainWindowHooks::backToOnboarding()
{
    dismissPrompt();
    toDashboard();
}

void OnboardingMainWindowHooks::dismissPrompt()
{
    if (!state_) {
        return;
    }
    // One prompt goes per call. If both are set, the continue prompt is dismissed first and
    // promptVisible stays true for the other.
    if (state_->continuePrompt()) {
        state_->dismissContinuePrompt();
    } else if (state_->flowDonePrompt()) {
        state_->dismissFlowDonePrompt();
    }
}

} // namespace quenda::onboarding
