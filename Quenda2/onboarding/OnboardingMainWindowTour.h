#pragma once

// What the main window's tour layer reaches from the tour the content shows (its ContentTour):
// the overlays' context, the window hooks, the hub and the finale, which the application made as children
// of the tour state. None of them without a tour.
//     OnboardingMainWindowTour { id: tour; tour: contentView.viewModel.tour }

#include <Quenda2/onboarding/OnboardingFinaleModel.h>
#include <Quenda2/onboarding/OnboardingHubModel.h>
#include <Quenda2/onboarding/OnboardingMainWindowHooks.h>
#include <Quenda2/onboarding/OnboardingTourOverlayModel.h>

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quenda::onboarding {

class OnboardingMainWindowTour : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* tour READ tour WRITE setTour NOTIFY changed)
    Q_PROPERTY(quenda::onboarding::OnboardingTourContext* context READ context NOTIFY changed)
    Q_PROPERTY(quenda::onboarding::OnboardingMainWindowHooks* hooks READ hooks NOTIFY changed)
    Q_PROPERTY(quenda::onboarding::OnboardingFinaleModel* finale READ finale NOTIFY changed)
    Q_PROPERTY(quenda::onboarding::OnboardingHubModel* hub READ hub NOTIFY changed)

public:
    using QObject::QObject;

    QObject* tour() const { return tour_; }
    void setTour(QObject* tour);
    OnboardingTourContext* context() const;
    OnboardingMainWindowHooks* hooks() const;
    OnboardingFinaleModel* finale() const;
    OnboardingHubModel* hub() const;

Q_SIGNALS:
    void changed();

private:
    QPointer<QObject> tour_;
};

} // namespace quenda::onboarding
