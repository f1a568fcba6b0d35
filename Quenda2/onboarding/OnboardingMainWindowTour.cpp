/*
 * Looks up the tour layer's parts by type on the held tour object, afresh on each call, so nothing
 * is cached and a null or destroyed tour gives null.
 */
#include <Quenda2/onboarding/OnboardingMainWindowTour.h>

namespace quenda::onboarding {

void OnboardingMainWindowTour::setTour(QObject* tour)
{
    if (tour == tour_) {
        return;
    }
    tour_ = tour;
    // One signal serves all five properties, so bindings read every part again.
    emit changed();
}

OnboardingTourContext* OnboardingMainWindowTour::context() const
{
    // Direct children only: a context nested deeper is not found.
    return tour_ ? tour_->findChild<OnboardingTourContext*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

OnboardingMainWindowHooks* OnboardingMainWindowTour::hooks() const
{
    return tour_ ? tour_->findChild<OnboardingMainWindowHooks*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

OnboardingFinaleModel* OnboardingMainWindowTour::finale() const
{
    return tour_ ? tour_->findChild<OnboardingFinaleModel*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

OnboardingHubModel* OnboardingMainWindowTour::hub() const
{
    return tour_ ? tour_->findChild<OnboardingHubModel*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace quenda::onboarding
