/*
 * Holds a prompt card's content and turns button presses and keys into a signal followed by the
 * matching function. Setters and setContent emit changed, through which QML reads the texts again.
 * OnboardingContinuePrompt refills the card in refresh, which runs on each changed signal of the
 * tour state, and its button functions call back into that state.
 */
#include <Quenda2/onboarding/OnboardingPromptCardModel.h>

#include <Quenda2/onboarding/OnboardingState.h>

namespace quenda::onboarding {

void OnboardingPromptCardModel::setContent(Content content)
{
    // Replaces the texts and functions together; hasTertiaryAction_ lives outside the content and
    // keeps its value.
    content_ = std::move(content);
    emit changed();
}

// The generated setters emit changed even when the value is the same.
#define QUENDA_PROMPT_SETTER(name, field, Type)                                                                   \
    void OnboardingPromptCardModel::name(Type v)                                                                  \
    {                                                                                                             \
        content_.field = v;                                                                                       \
        emit changed();                                                                                           \
    }
QUENDA_PROMPT_SETTER(setIcon, icon, const QString&)
QUENDA_PROMPT_SETTER(setTitle, title, const QString&)
QUENDA_PROMPT_SETTER(setMessage, message, const QString&)
QUENDA_PROMPT_SETTER(setPrimaryLabel, primaryLabel, const QString&)
QUENDA_PROMPT_SETTER(setSecondaryLabel, secondaryLabel, const QString&)
QUENDA_PROMPT_SETTER(setVideoName, videoName, const QString&)
QUENDA_PROMPT_SETTER(setPrimaryComingSoon, primaryComingSoon, bool)
QUENDA_PROMPT_SETTER(setTertiaryLabel, tertiaryLabel, const QString&)
#undef QUENDA_PROMPT_SETTER

void OnboardingPromptCardModel::setHasTertiaryAction(bool v)
{
    // Lets QML, which handles the signal and gives no function, still show the third button.
    hasTertiaryAction_ = v;
    emit changed();
}

QString OnboardingPromptCardModel::primaryAccessibleName() const
{
    return content_.primaryComingSoon ? content_.primaryLabel + QStringLiteral(", coming soon") : content_.primaryLabel;
}

void OnboardingPromptCardModel::activatePrimary()
{
    if (content_.primaryComingSoon) {
        return;
    }
    // The signal goes first and the function is read afterwards, so a directly connected handler
    // that replaces the content also decides which function runs.
    emit primaryActivated();
    if (content_.primary) {
        content_.primary();
    }
}

void OnboardingPromptCardModel::activateSecondary()
{
    emit secondaryActivated();
    if (content_.secondary) {
        content_.secondary();
    }
}

void OnboardingPromptCardModel::activateTertiary()
{
    // QML can call this while the button is hidden, so the condition is checked again.
    if (!showsTertiary()) {
        return;
    }
    emit tertiaryActivated();
    if (content_.tertiary) {
        content_.tertiary();
    }
}

void OnboardingPromptCardModel::pressReturn()
{
    if (content_.primaryComingSoon) {
        activateSecondary();
    } else {
        activatePrimary();
    }
}

void OnboardingPromptCardModel::pressEscape()
{
    if (!content_.primaryComingSoon) {
        activateSecondary();
    }
}

bool OnboardingPromptCardModel::stacksButtons(double availableWidth, double primaryWidth, double secondaryWidth)
{
    // The 10 is the gap between the buttons. With 200 available, widths of 100 and 90 make exactly
    // 200 and stay side by side; 100 and 91 stack.
    return primaryWidth + 10 + secondaryWidth > availableWidth;
}

OnboardingContinuePrompt::OnboardingContinuePrompt(OnboardingState* state, QObject* parent)
    : OnboardingPromptCardModel(parent)
{
    setState(state);
}

void OnboardingContinuePrompt::setState(OnboardingState* state)
{
    if (state_) {
        disconnect(state_, nullptr, this, nullptr);
    }
    state_ = state;
    if (state_) {
        connect(state_, &OnboardingState::changed, this, &OnboardingContinuePrompt::refresh);
    }
    refresh();
}

void OnboardingContinuePrompt::refresh()
{
    const OnboardingBlock* block = state_ ? state_->continuePrompt() : nullptr;
    const bool visible = block != nullptr;
    if (block) {
        // The functions stay in the card's content and may outlive the tour state; the guarded
        // pointer then makes a press do nothing.
        QPointer<OnboardingState> state = state_;
        Content content;
        content.icon = QString::fromStdString(block->icon);
        content.title = QString::fromStdString(block->title) + QStringLiteral("?");
        content.message = QStringLiteral("Takes about %1 minutes in Settings.").arg(block->minutes);
        content.primaryLabel = QStringLiteral("Continue");
        content.secondaryLabel = QStringLiteral("Finish onboarding");
        // The prefix keeps the name from being empty, so showsVideo() holds for this card.
        content.videoName = QStringLiteral("onb-continue-") + QString::fromStdString(block->id);
        content.primary = [state] {
            if (state) {
                state->continueWithPrompt();
            }
        };
        content.secondary = [state] {
            if (state) {
                state->finishTour();
            }
        };
        // The title stands for the block here: while the card is up with the same title, further
        // signals from the tour do not refill it or emit changed.
        if (title() != content.title || !visible_) {
            setContent(std::move(content));
        }
    }
    // Comes after the content, so a handler of visibleChanged already reads the new texts. On
    // hiding, the old content stays in place.
    if (visible != visible_) {
        visible_ = visible;
        emit visibleChanged();
    }
}

} // namespace quenda::onboarding
