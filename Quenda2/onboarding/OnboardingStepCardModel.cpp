/*
 * Turns the tour's current step into what the step card shows, and passes the card's buttons back
 * to the tour. Nothing about the step is cached: the getters read the attached state on each call,
 * and one changed signal, fed by the state, its step progress and the Pro Tools section, tells the
 * view to read again. Without a state the getters fall back to empty, zero or false values, and
 * the tour buttons do nothing.
 */
#include <Quenda2/onboarding/OnboardingStepCardModel.h>

#include <Quenda2/onboarding/OnboardingState.h>

#include <algorithm>

namespace quenda::onboarding {

// Continue opens once the video is done, the interactions are met and, on a step showing the Pro
// Tools status, a session is known. A step with an app event counts interactions, others count
// clicks.
bool onboardingContinueEnabled(const OnboardingStep& step, const OnboardingStepProgress::Snapshot& progress,
                               bool sessionKnown)
{
    if (!progress.videoDone) {
        return false;
    }
    const long long count = step.appEvent ? progress.interactions : progress.clicks;
    // A requirement of 0 still asks for one interaction.
    const long long required = std::max<long long>(1, step.interactionsRequired);
    // Two clicks are enough whatever the requirement: with an app event, 3 required, 1 interaction
    // and 2 clicks, this is true.
    const bool interactionsDone = count >= required || progress.clicks >= 2;
    if (!interactionsDone) {
        return false;
    }
    return !step.showsPTStatus || sessionKnown;
}

OnboardingStepCardModel::OnboardingStepCardModel(OnboardingProToolsSection* proTools, DemoAudioHandler onUseDemoAudio,
                                                 QObject* parent)
    : QObject(parent), proTools_(proTools), onUseDemoAudio_(std::move(onUseDemoAudio))
{
    if (proTools_) {
        connect(proTools_, &OnboardingProToolsSection::changed, this, &OnboardingStepCardModel::changed);
    }
}

void OnboardingStepCardModel::setState(OnboardingState* state)
{
    // Only the connections to the previous state are dropped, so it can no longer refresh this
    // card; the Pro Tools connection from the constructor stays.
    for (const auto& watch : watches_) {
        QObject::disconnect(watch);
    }
    watches_.clear();
    state_ = state;
    if (state_) {
        watches_.push_back(connect(state_, &content::ContentTour::changed, this, &OnboardingStepCardModel::changed));
        watches_.push_back(connect(&state_->stepProgress(), &OnboardingStepProgress::snapshotChanged, this,
                                   &OnboardingStepCardModel::changed));
    }
    emit changed();
}

const OnboardingStep* OnboardingStepCardModel::step() const
{
    return state_ ? state_->currentStep() : nullptr;
}

const OnboardingBlock* OnboardingStepCardModel::block() const
{
    return state_ ? state_->activeBlock() : nullptr;
}

int OnboardingStepCardModel::dotCount() const
{
    return block() ? static_cast<int>(block()->steps.size()) : 0;
}

int OnboardingStepCardModel::stepIndex() const
{
    return state_ ? state_->stepIndex() : 0;
}

QString OnboardingStepCardModel::backLabel() const
{
    return stepIndex() < 1 ? QStringLiteral("All flows") : QStringLiteral("Back");
}

QString OnboardingStepCardModel::backTooltip() const
{
    return stepIndex() < 1 ? QStringLiteral("Back to all flows") : QStringLiteral("Back one step");
}

// Skip appears for the two Settings gates and Continue for no gate, so a step never shows both.
// Steps with other gates show neither.
bool OnboardingStepCardModel::showsSkip() const
{
    const OnboardingStep* s = step();
    return s
           && (s->gate.kind == OnboardingGate::Kind::settingsPane || s->gate.kind == OnboardingGate::Kind::settingsOpened);
}

QString OnboardingStepCardModel::title() const
{
    return step() ? QString::fromStdString(step()->title) : QString();
}

QString OnboardingStepCardModel::text() const
{
    return step() ? QString::fromStdString(step()->text) : QString();
}

bool OnboardingStepCardModel::showsProToolsStatus() const
{
    return step() && step()->showsPTStatus;
}

bool OnboardingStepCardModel::showsDemoAudio() const
{
    return step() && step()->offersDemoMaterial && proTools_ && !proTools_->demoAudio().empty();
}

bool OnboardingStepCardModel::showsContinue() const
{
    return step() && step()->gate.kind == OnboardingGate::Kind::none;
}

bool OnboardingStepCardModel::continueEnabled() const
{
    const OnboardingStep* s = step();
    // A missing Pro Tools section counts as no session, which keeps Continue disabled on steps
    // that show its status.
    return s && state_ && showsContinue()
           && onboardingContinueEnabled(*s, state_->stepProgress().snapshot(), proTools_ && proTools_->hasSession());
}

QString OnboardingStepCardModel::continueLabel() const
{
    // The index is zero-based: in a block of 5 steps, index 4 gives "Finish".
    return stepIndex() + 1 == dotCount() ? QStringLiteral("Finish") : QStringLiteral("Continue");
}

QString OnboardingStepCardModel::accessibleLabel() const
{
    return QStringLiteral("Onboarding step %1 of %2").arg(stepIndex() + 1).arg(dotCount());
}

QString OnboardingStepCardModel::stepID() const
{
    return step() ? QString::fromStdString(step()->id) : QString();
}

void OnboardingStepCardModel::goBack()
{
    if (state_) {
        state_->goBack();
    }
}

void OnboardingStepCardModel::skip()
{
    if (state_ && showsSkip()) {
        state_->advance();
    }
}

void OnboardingStepCardModel::pressContinue()
{
    // Checked again here, so a call made while the button is disabled does not advance the tour.
    if (state_ && continueEnabled()) {
        state_->advance();
    }
}

void OnboardingStepCardModel::showDemoAudio()
{
    if (!proTools_ || !onUseDemoAudio_) {
        return;
    }
    // The list is read at the time of the press, and an empty one never reaches the handler.
    const auto files = proTools_->demoAudio();
    if (!files.empty()) {
        onUseDemoAudio_(files);
    }
}

} // namespace quenda::onboarding
