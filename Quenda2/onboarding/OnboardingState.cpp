/*
 * Drives the tour: a block is started, presented step by step and then left or completed, with the
 * hub, the prompts and the finale between blocks. The note functions take reports of what happened
 * in the application and advance when a report meets the current step's gate; pane reports can
 * also rewind. Navigation the tour itself asks for is recorded in expectedNavigation_ first, so
 * that its echo is not taken for the user's own move. Completed blocks are kept as one
 * comma-joined string in the user defaults.
 */
#include <Quenda2/onboarding/OnboardingState.h>

#include <Quenda2/onboarding/OnboardingNavigationPolicy.h>
#include <Quenda2/onboarding/OnboardingTuning.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace quenda::onboarding {

namespace {

using Kind = OnboardingGate::Kind;

// The inverse of completedBlockIDs: {"organize", "import"} is stored as "import,organize". Ids
// must not contain a comma, or one would be read back as two.
std::string joinSorted(const std::set<std::string>& ids)
{
    std::string raw;
    for (const std::string& id : ids) { // a std::set iterates in ascending order
        if (!raw.empty()) {
            raw += ',';
        }
        raw += id;
    }
    return raw;
}

// Runs `body` on a later turn of the main loop while `owner` still exists.
template <class F> void later(QObject* owner, F body)
{
    QTimer::singleShot(0, owner, std::move(body));
}

} // namespace

OnboardingState::OnboardingState(Services services, QObject* parent)
    : content::ContentTour(parent)
    , services_(std::move(services))
{
}

OnboardingState::~OnboardingState()
{
    escapeConfirmationExpiry_.cancel();
}

void OnboardingState::setRequestScreen(std::function<void(const OnboardingStep&)> requestScreen)
{
    requestScreen_ = std::move(requestScreen);
}

void OnboardingState::setSessionIsOpen(std::function<bool()> sessionIsOpen)
{
    sessionIsOpen_ = std::move(sessionIsOpen);
}

// Queries

const OnboardingStep* OnboardingState::currentStep() const
{
    // Covers both no block and an index outside it, such as -1 or 5 in a block of five steps. The
    // pointer leads into the block's own steps and is not a copy.
    if (!activeBlock_ || stepIndex_ < 0 || stepIndex_ >= static_cast<int>(activeBlock_->steps.size())) {
        return nullptr;
    }
    return &activeBlock_->steps[static_cast<std::size_t>(stepIndex_)];
}

// Decides whether Escape belongs to the tour, so whatever the tour shows must be counted here; the
// prompts and a pending flow break are included for that reason.
bool OnboardingState::isOnScreen() const
{
    if (activeBlock_) {
        return true;
    }
    return hubVisible_ || finaleVisible_ || continuePrompt_ || flowDonePrompt_ || pendingFlowBreak_.has_value();
}

bool OnboardingState::offersSkip() const
{
    if (!isOnScreen()) {
        return false;
    }
    // While the hub is up, skipping is offered only after the intro has been seen; elsewhere it is
    // offered at once.
    return !hubVisible_ || introSeen_;
}

std::set<std::string> OnboardingState::completedBlockIDs() const
{
    std::set<std::string> ids;
    const std::string raw = services_.defaults->string(completedBlocksKey).value_or("");
    std::size_t start = 0;
    while (start <= raw.size()) {
        // A missing comma is taken as the end of the string, and empty pieces are dropped. For
        // "a,,b" the pieces start at 0, 2 and 3 and give a and b; the start then becomes 5, past
        // the size 4, and the loop ends.
        const std::size_t comma = std::min(raw.find(',', start), raw.size());
        if (comma > start) {
            ids.insert(raw.substr(start, comma - start));
        }
        start = comma + 1;
    }
    return ids;
}

std::optional<double> OnboardingState::narrationStartOffset() const
{
    // Only a step back yields an offset; otherwise OnboardingRuntime speaks the step's clip in the
    // ordinary way.
    if (navigationDirection_ != NavigationDirection::backward || !activeBlock_ || stepIndex_ < 0) {
        return std::nullopt;
    }
    return OnboardingNavigationPolicy::narrationOffset(static_cast<std::size_t>(stepIndex_), activeBlock_->steps);
}

bool OnboardingState::hasCompletedOnboarding() const
{
    return services_.defaults->boolean(hasCompletedKey).value_or(false);
}

QString OnboardingState::activeBlockID() const
{
    return activeBlock_ ? QString::fromStdString(activeBlock_->id) : QString();
}

bool OnboardingState::currentStepOpensSettings() const
{
    const OnboardingStep* step = currentStep();
    return step && step->gate.kind == Kind::settingsOpened;
}

bool OnboardingState::currentStepNamesSettingsSection() const
{
    const OnboardingStep* step = currentStep();
    return step && step->settingsSection.has_value();
}

// Bound fields

void OnboardingState::setHubVisible(bool visible)
{
    // An unchanged value still emits changed, here and in the other setters that signal, so
    // listeners that care about the step must compare it themselves.
    hubVisible_ = visible;
    reportScreen();
    emit changed();
}

void OnboardingState::setHubPhase(HubPhase phase)
{
    hubPhase_ = phase;
    reportScreen();
    emit changed();
}

void OnboardingState::setFinaleVisible(bool visible)
{
    finaleVisible_ = visible;
    reportScreen();
    emit changed();
}

void OnboardingState::setIntroSeen(bool seen)
{
    introSeen_ = seen;
    emit changed();
}

void OnboardingState::setIntroFinished(bool finished)
{
    introFinished_ = finished;
    emit changed();
}

void OnboardingState::setActiveBlock(const OnboardingBlock* block)
{
    activeBlock_ = block;
    reportScreen();
    emit changed();
}

void OnboardingState::setStepIndex(int index)
{
    stepIndex_ = index;
    reportScreen();
    emit changed();
}

void OnboardingState::setCompletedRaw(const std::string& raw)
{
    // Writes without emitting; completeActiveBlock and replayTour raise completionVersion_ after
    // it and signal through the setters they call next.
    services_.defaults->setString(completedBlocksKey, raw);
}

void OnboardingState::setHasCompleted(bool completed)
{
    services_.defaults->setBool(hasCompletedKey, completed);
}

void OnboardingState::stopVoice()
{
    if (services_.stopNarration) {
        services_.stopNarration();
    }
}

// Steps

void OnboardingState::startBlock(const OnboardingBlock& block, std::vector<std::string> chain, long long startIndex)
{
    if (block.steps.empty()) {
        return;
    }
    installEscapeMonitorIfAbsent();
    setHubVisible(false);
    continuePrompt_ = nullptr;
    flowDonePrompt_ = nullptr;
    // The chain came in by value, so continueWithPrompt can pass pendingChain_ itself.
    pendingChain_ = std::move(chain);
    setActiveBlock(&block);
    const long long last = static_cast<long long>(block.steps.size()) - 1;
    // In a block of three steps, 7 becomes 2 and -1 becomes 0. The check for an empty block keeps
    // the upper bound from being -1, which std::clamp does not allow.
    setStepIndex(static_cast<int>(std::clamp(startIndex, 0LL, last)));
    navigationDirection_ = NavigationDirection::forward;
    presentCurrentStep();
}

// Shows the step at stepIndex_: resets its progress, records the navigation to expect, requests
// the screen and starts the presenter. Callers set the direction and the index beforehand, since
// both decide what is skipped and which panes are expected.
void OnboardingState::presentCurrentStep()
{
    while (true) {
        const OnboardingStep* step = currentStep();
        if (!step) {
            return;
        }
        const bool sessionOpen = sessionIsOpen_ && sessionIsOpen_();
        // Moving forward, steps that show the PT status are passed over while a session is open.
        // If the last step is one of them, the block completes. The way back is handled in goBack.
        if (navigationDirection_ == NavigationDirection::forward && step->showsPTStatus && sessionOpen) {
            navigationDirection_ = NavigationDirection::forward;
            if (stepIndex_ + 1 >= static_cast<int>(activeBlock_->steps.size())) {
                completeActiveBlock();
                return;
            }
            setStepIndex(stepIndex_ + 1);
            continue;
        }
        break;
    }
    const OnboardingStep* step = currentStep();
    stepProgress_.reset(step->interactionsRequired);
    // Installed once and kept for the following steps; endActiveBlock releases it.
    if (!clickMonitor_ && services_.monitors) {
        QPointer<OnboardingState> self(this);
        clickMonitor_ = services_.monitors->addClickMonitor([self] {
            if (!self) {
                return;
            }
            // The click is counted on a later turn, by which time the block may have ended, hence
            // the second check.
            later(self, [self] {
                if (self && self->activeBlock_) {
                    self->stepProgress_.recordClick();
                }
            });
        });
    }
    // For a gated step reached going forward no pane is expected: the user's own pane change must
    // count, and would otherwise be swallowed as an echo of the tour's request.
    const bool takesPanes = step->gate.kind == Kind::none || navigationDirection_ == NavigationDirection::backward;
    expectedNavigation_.screen = step->screen;
    expectedNavigation_.importPane = takesPanes ? step->importSubScreen : std::nullopt;
    expectedNavigation_.exportPane = takesPanes ? step->exportSubScreen : std::nullopt;
    // The expectations above must be in place first, because the request can report back through
    // the note functions. The step is copied for the same reason: the tour may move on during the
    // call.
    if (requestScreen_) {
        const OnboardingStep requested = *step;
        requestScreen_(requested);
    }
    // Read again, since the request may have moved the tour or ended the block.
    step = currentStep();
    if (!step) {
        emit changed();
        return;
    }
    if (services_.presenter) {
        QPointer<OnboardingState> self(this);
        // The callback carries the step's id by value, so that a video ending late is not credited
        // to the step shown by then.
        services_.presenter->present(step->videoName, step->pipLabel, step->pipStyle, [self, id = step->id] {
            if (self) {
                self->videoDidFinish(id);
            }
        });
    }
    emit changed();
}

void OnboardingState::advance()
{
    if (!activeBlock_) {
        return;
    }
    // Set before the index, because setStepIndex emits changed and OnboardingRuntime reads
    // narrationStartOffset, which depends on the direction, during that signal.
    navigationDirection_ = NavigationDirection::forward;
    if (stepIndex_ + 1 >= static_cast<int>(activeBlock_->steps.size())) {
        completeActiveBlock();
        return;
    }
    setStepIndex(stepIndex_ + 1);
    presentCurrentStep();
}

// Goes back one step or more, or to the hub from the first step.
void OnboardingState::goBack()
{
    if (!activeBlock_) {
        return;
    }
    if (stepIndex_ <= 0) {
        leaveBlockToHub();
        return;
    }
    navigationDirection_ = NavigationDirection::backward;
    const OnboardingStep* leaving = currentStep();
    const bool leftOutsidePrintEditor = leaving && !leaving->rendersInPrintEditor;
    setStepIndex(stepIndex_ - 1);
    // From a step outside the print editor, the run of steps drawn inside it is passed over. If
    // steps 4 and 5 are inside, going back from 6 lands on 3; going back from 5 lands on 4. The
    // walk stops at index 0 at the latest.
    if (leftOutsidePrintEditor) {
        while (currentStep() && currentStep()->rendersInPrintEditor && stepIndex_ >= 1) {
            setStepIndex(stepIndex_ - 1);
        }
    }
    // The backward counterpart of the skip in presentCurrentStep. If no step remains before the
    // skipped ones, the tour returns to the hub.
    while (currentStep() && currentStep()->showsPTStatus && sessionIsOpen_ && sessionIsOpen_()) {
        if (stepIndex_ < 1) {
            leaveBlockToHub();
            return;
        }
        setStepIndex(stepIndex_ - 1);
    }
    presentCurrentStep();
}

void OnboardingState::returnToPrintEditorStep()
{
    if (!activeBlock_) {
        return;
    }
    const auto& steps = activeBlock_->steps;
    const auto found = std::find_if(steps.begin(), steps.end(),
                                    [](const OnboardingStep& s) { return s.gate.kind == Kind::printEditorOpened; });
    if (found == steps.end()) {
        return;
    }
    const int index = static_cast<int>(found - steps.begin());
    // Only ever moves back: when the step that opens the print editor is the current one or still
    // ahead, nothing happens.
    if (index >= stepIndex_) {
        return;
    }
    navigationDirection_ = NavigationDirection::backward;
    setStepIndex(index);
    presentCurrentStep();
}

// Records the block and chooses what follows, in this order: a prompt for the next block, the
// finale, the prompt for a finished flow, the hub.
void OnboardingState::completeActiveBlock()
{
    std::set<std::string> ids = completedBlockIDs();
    // Kept aside because endActiveBlock clears activeBlock_; ids likewise already holds this block
    // when the checks below use it.
    const OnboardingBlock* completed = activeBlock_;
    if (completed) {
        ids.insert(completed->id);
        setCompletedRaw(joinSorted(ids));
        ++completionVersion_;
        std::optional<std::string> nextID;
        // The chain goes before the block's own successor, and its entries are taken even if
        // completed before. With {"b", "c"} the prompt offers b, and c stays for
        // continueWithPrompt to pass on. A successor from the block itself is offered only while
        // it is not completed.
        if (!pendingChain_.empty()) {
            nextID = pendingChain_.front();
            pendingChain_.erase(pendingChain_.begin());
        } else if (completed->nextBlockID && !ids.contains(*completed->nextBlockID)) {
            nextID = completed->nextBlockID;
        }
        const OnboardingBlock* next = nextID ? OnboardingBlock::find(*nextID) : nullptr;
        // The narration may run on, so the last step's clip is not cut off by the prompt that
        // follows.
        endActiveBlock(false);
        if (next) {
            continuePrompt_ = next;
            emit changed();
            return;
        }
    } else {
        endActiveBlock(false);
    }
    const auto& all = OnboardingBlock::all();
    const bool everyBlockDone
        = std::all_of(all.begin(), all.end(), [&ids](const OnboardingBlock& b) { return ids.contains(b.id); });
    // Tested before the flow prompt, so that completing "export" as the last open block shows the
    // finale.
    if (everyBlockDone) {
        setHasCompleted(true);
        setFinaleVisible(true);
        return;
    }
    if (completed && (completed->id == "import" || completed->id == "organize" || completed->id == "export")) {
        flowDonePrompt_ = completed;
        emit changed();
        return;
    }
    setHubPhase(HubPhase::chooseFlow);
    setHubVisible(true);
}

void OnboardingState::endActiveBlock(bool stopNarration)
{
    // The block is cleared before the index; the other way round, the reset to 0 would be reported
    // as a view of the block's first step.
    setActiveBlock(nullptr);
    setStepIndex(0);
    expectedNavigation_ = {};
    clickMonitor_.reset();
    if (services_.presenter) {
        services_.presenter->hide(0);
    }
    if (stopNarration) {
        stopVoice();
    }
}

// Navigation notes

void OnboardingState::noteNavigation(AppState screen)
{
    const auto expected = expectedNavigation_.screen;
    // The expectation serves for one report and is dropped even when another screen arrives, so a
    // later visit to that screen counts as the user's.
    expectedNavigation_.screen.reset();
    if (expected && *expected == screen) {
        return;
    }
    if (const OnboardingStep* step = currentStep(); step && step->gate == OnboardingGate::navigatedTo(screen)) {
        advance();
    }
    if (screen == AppState::import_) {
        if (const OnboardingStep* step = currentStep(); step && step->gate.kind == Kind::filesImported) {
            advance();
        }
    }
}

void OnboardingState::rewindTo(std::optional<std::size_t> index)
{
    // No index means there is no step to return to, and the tour stays where it is.
    if (!index) {
        return;
    }
    navigationDirection_ = NavigationDirection::backward;
    setStepIndex(static_cast<int>(*index));
    presentCurrentStep();
}

// Handles a change of pane on an import or organize step: an expected pane is ignored, one that
// meets the gate advances, and for others the policy may name a step to rewind to.
void OnboardingState::noteImportPane(ImportPane pane)
{
    const OnboardingStep* step = currentStep();
    if (!step || (step->screen != AppState::organize && step->screen != AppState::import_)) {
        return;
    }
    if (const auto expected = expectedNavigation_.importPane) {
        // Used up by the first report. A pane other than the expected one goes on to the checks
        // below as the user's choice.
        expectedNavigation_.importPane.reset();
        if (*expected == pane) {
            return;
        }
    }
    if (step->gate == OnboardingGate::importPaneIs(pane)) {
        advance();
        return;
    }
    // The cast holds because a current step exists, which means stepIndex_ is not negative.
    rewindTo(OnboardingNavigationPolicy::firstStepIndex(activeBlock_->steps, pane, static_cast<std::size_t>(stepIndex_)));
}

// Works as noteImportPane does, for steps on the export screen.
void OnboardingState::noteExportPane(ExportPane pane)
{
    const OnboardingStep* step = currentStep();
    if (!step || step->screen != AppState::export_) {
        return;
    }
    if (const auto expected = expectedNavigation_.exportPane) {
        expectedNavigation_.exportPane.reset();
        if (*expected == pane) {
            return;
        }
    }
    if (step->gate == OnboardingGate::exportPaneIs(pane)) {
        advance();
        return;
    }
    rewindTo(OnboardingNavigationPolicy::firstStepIndex(activeBlock_->steps, pane, static_cast<std::size_t>(stepIndex_)));
}

void OnboardingState::noteSettingsPane(SettingsSection section)
{
    if (const OnboardingStep* step = currentStep(); step && step->gate == OnboardingGate::settingsPaneIs(section)) {
        advance();
    }
}

void OnboardingState::noteQueueFinished()
{
    if (const OnboardingStep* step = currentStep(); step && step->gate.kind == Kind::processingFinished) {
        advance();
    }
}

void OnboardingState::noteQueuedInsteadOfProcessing()
{
    if (const OnboardingStep* step = currentStep(); step && step->gate == OnboardingGate::navigatedTo(AppState::processing)) {
        // Ends the whole block, not just the step, when the step was waiting for the processing
        // screen.
        completeActiveBlock();
    }
}

void OnboardingState::noteRoutingInteraction()
{
    if (const OnboardingStep* step = currentStep(); step && step->appEvent == OnboardingInteraction::routingPick) {
        stepProgress_.recordInteraction();
    }
}

// Hub, prompts, replay and finish

void OnboardingState::installEscapeMonitorIfAbsent()
{
    // One monitor serves all blocks and the hub; it stays until finishTour releases it.
    if (escapeMonitor_ || !services_.monitors) {
        return;
    }
    QPointer<OnboardingState> self(this);
    escapeMonitor_ = services_.monitors->addEscapeMonitor([self] {
        // Escape belongs to the tour only while something of it is shown; otherwise the
        // application's own Escape (closing a sheet, cancelling a field) must still work.
        if (!self || !self->isOnScreen()) {
            return false;
        }
        // Deferred because handleEscape can reach finishTour, which releases the monitor whose
        // callback is running here.
        later(self, [self] {
            if (self) {
                self->handleEscape();
            }
        });
        return true;
    });
}

void OnboardingState::offerFirstRun()
{
    // The offer is made at most once for this object, and not at all after a finished tour.
    if (hasCompletedOnboarding() || didOfferFirstRun_) {
        return;
    }
    didOfferFirstRun_ = true;
    // The phase comes before the visibility, since setHubVisible reports the screen and would
    // otherwise send a view of the earlier phase.
    setHubPhase(HubPhase::welcome);
    setHubVisible(true);
    installEscapeMonitorIfAbsent();
}

void OnboardingState::showHub()
{
    endActiveBlock(true);
    pendingChain_.clear();
    continuePrompt_ = nullptr;
    flowDonePrompt_ = nullptr;
    setFinaleVisible(false);
    setHubPhase(HubPhase::welcome);
    setHubVisible(true);
    installEscapeMonitorIfAbsent();
}

// Like showHub, but opens on the choice of flows instead of the welcome.
void OnboardingState::leaveBlockToHub()
{
    endActiveBlock(true);
    pendingChain_.clear();
    continuePrompt_ = nullptr;
    flowDonePrompt_ = nullptr;
    setFinaleVisible(false);
    setHubPhase(HubPhase::chooseFlow);
    setHubVisible(true);
}

void OnboardingState::dismissContinuePrompt()
{
    stopVoice();
    continuePrompt_ = nullptr;
    // Declining the next block also gives up the rest of the chain.
    pendingChain_.clear();
    setHubPhase(HubPhase::chooseFlow);
    setHubVisible(true);
}

void OnboardingState::dismissFlowDonePrompt()
{
    stopVoice();
    flowDonePrompt_ = nullptr;
    setHubPhase(HubPhase::chooseFlow);
    setHubVisible(true);
}

void OnboardingState::continueWithPrompt()
{
    const OnboardingBlock* block = continuePrompt_;
    if (!block) {
        return;
    }
    continuePrompt_ = nullptr;
    const bool opensSettingsFirst = !block->steps.empty() && block->steps.front().gate.kind == Kind::settingsOpened;
    // A first step that waits for the settings to open is passed over by starting at index 1; in a
    // block of one step the clamp in startBlock brings that back to 0.
    startBlock(*block, pendingChain_, opensSettingsFirst ? 1 : 0);
    emit changed();
}

void OnboardingState::replayTour()
{
    setCompletedRaw("");
    setHasCompleted(false);
    // Marks the first-run offer as made, so that offerFirstRun does not bring up the hub a second
    // time although the completed flag is cleared.
    didOfferFirstRun_ = true;
    // Both are written directly; setHubPhase below emits changed for them.
    introSeen_ = false;
    introFinished_ = false;
    setHubPhase(HubPhase::welcome);
    ++completionVersion_;
    endActiveBlock(true);
    pendingChain_.clear();
    continuePrompt_ = nullptr;
    flowDonePrompt_ = nullptr;
    setFinaleVisible(false);
    setHubVisible(true);
    installEscapeMonitorIfAbsent();
}

// Closes everything the tour shows and marks it completed even if blocks remain, which is what
// keeps offerFirstRun quiet afterwards.
void OnboardingState::finishTour()
{
    setHubVisible(false);
    setFinaleVisible(false);
    continuePrompt_ = nullptr;
    flowDonePrompt_ = nullptr;
    pendingFlowBreak_.reset();
    pendingChain_.clear();
    endActiveBlock(true);
    // Gives Escape back to the application; startBlock, showHub, offerFirstRun and replayTour
    // install the monitor again.
    escapeMonitor_.reset();
    escapeConfirmationExpiry_.cancel();
    awaitingSecondEscapeToLeave_ = false;
    setHasCompleted(true);
    emit changed();
}

void OnboardingState::requestFlowBreak(content::TourFlowBreak flowBreak)
{
    pendingFlowBreak_ = std::move(flowBreak);
    emit changed();
}

void OnboardingState::clearFlowBreak()
{
    if (!pendingFlowBreak_) {
        return;
    }
    pendingFlowBreak_.reset();
    emit changed();
}

void OnboardingState::handleEscape()
{
    // Checked again, because the call arrives a turn after the key press and the tour may have
    // closed in between.
    if (!isOnScreen()) {
        return;
    }
    if (awaitingSecondEscapeToLeave_) {
        finishTour();
        return;
    }
    // The first Escape only arms the confirmation; a second one within 2 s leaves the tour.
    awaitingSecondEscapeToLeave_ = true;
    escapeConfirmationExpiry_.cancel();
    emit changed();
    // Without a sleeper there is no expiry, and the confirmation stays armed until the tour is
    // finished.
    if (!services_.sleeper) {
        return;
    }
    QPointer<OnboardingState> self(this);
    sk::Sleeper* sleeper = services_.sleeper;
    escapeConfirmationExpiry_ = sk::TaskHandle<void>::start(this, [self, sleeper](std::stop_token stop) -> QCoro::Task<void> {
        co_await OnboardingTuning::wait(*sleeper, 2.0, stop);
        if (stop.stop_requested() || !self) {
            co_return;
        }
        self->awaitingSecondEscapeToLeave_ = false;
        emit self->changed();
    });
}

void OnboardingState::videoDidFinish(const std::string& stepID)
{
    const OnboardingStep* step = currentStep();
    // Ignores the end of another step's video and a repeated end of this one.
    if (!step || step->id != stepID || stepProgress_.snapshot().videoDone) {
        return;
    }
    stepProgress_.markVideoDone();
}

// Screen views

void OnboardingState::reportScreen()
{
    std::optional<std::string> name;
    if (activeBlock_) {
        // Step numbers count from 1: the first step of "import" is sent as "tour_import_1".
        name = "tour_" + activeBlock_->id + "_" + std::to_string(stepIndex_ + 1);
    } else if (hubVisible_ && !finaleVisible_) {
        name = hubPhase_ == HubPhase::welcome ? "intro" : "onboarding_hub";
    } else if (finaleVisible_) {
        name = "tour_finale";
    }
    if (!name) {
        // With nothing to name, the memory is cleared, so the same screen counts as a new view
        // when it returns.
        lastReportedScreen_.reset();
        return;
    }
    // One transition can run several setters that each call this function; equal names are sent
    // once.
    if (name == lastReportedScreen_) {
        return;
    }
    lastReportedScreen_ = name;
    if (services_.sendScreen) {
        services_.sendScreen(*name);
    }
}

} // namespace quenda::onboarding
