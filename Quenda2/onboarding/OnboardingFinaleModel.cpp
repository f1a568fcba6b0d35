/*
 * Supplies the closing card with its visibility and greeting, and passes its button on to the
 * tour. The tour's changed signal is relayed as this model's own, so bindings read visible again
 * whenever the tour moves.
 */
#include <Quenda2/onboarding/OnboardingFinaleModel.h>

#include <Quenda2/onboarding/OnboardingState.h>

namespace quenda::onboarding {

namespace {

// Empty pieces are dropped, so " Ana Maria" gives "ana" and a name of blanks gives nothing, which
// sends the greeting on to the e-mail.
std::optional<QString> firstPiece(const std::string& text, char separator)
{
    const QStringList pieces = QString::fromStdString(text).split(QLatin1Char(separator), Qt::SkipEmptyParts);
    if (pieces.isEmpty()) {
        return std::nullopt;
    }
    return pieces.front().toLower();
}

} // namespace

QString onboardingGreetingName(const std::optional<FinaleProfile>& profile)
{
    if (profile && profile->name) {
        if (auto piece = firstPiece(*profile->name, ' ')) {
            return *piece;
        }
    }
    if (profile) {
        if (auto piece = firstPiece(profile->email, '@')) {
            return *piece;
        }
    }
    return QStringLiteral("maestro");
}

QObject* OnboardingFinaleModel::stateObject() const
{
    return state_;
}

// An object of another type casts to null and so clears the tour.
void OnboardingFinaleModel::setStateObject(QObject* state)
{
    setState(qobject_cast<OnboardingState*>(state));
}

void OnboardingFinaleModel::setState(OnboardingState* state)
{
    if (state == state_) {
        return;
    }
    QObject::disconnect(watch_);
    state_ = state;
    if (state_) {
        watch_ = connect(state_, &content::ContentTour::changed, this, &OnboardingFinaleModel::changed);
    }
    emit changed();
}

void OnboardingFinaleModel::setProfile(std::optional<FinaleProfile> profile)
{
    profile_ = std::move(profile);
    emit changed();
}

bool OnboardingFinaleModel::visible() const
{
    return state_ && state_->finaleVisible();
}

void OnboardingFinaleModel::startWorking()
{
    // Does nothing once the finale is hidden, so a repeated trigger cannot finish the tour twice.
    if (state_ && state_->finaleVisible()) {
        state_->finishTour();
    }
}

} // namespace quenda::onboarding
