#pragma once

// The objects the main window's tour layer finds as the tour's children, as the application adds
// them: the overlays' context, the window's hooks (on the dashboard) and the finale.

#include "../OnboardingTestSupport.h"

#include <Quenda2/onboarding/OnboardingFinaleModel.h>
#include <Quenda2/onboarding/OnboardingMainWindowHooks.h>
#include <Quenda2/onboarding/OnboardingTourOverlayModel.h>

namespace quenda::onboarding::test {

inline void addMainWindowLayerObjects(TourHarness& tour)
{
    new OnboardingTourContext(tour.state.get(), OnboardingProToolsServices{}, {}, tour.state.get());
    OnboardingWindowPorts ports;
    ports.currentScreen = [] { return quenda::AppState::dashboard; };
    new OnboardingMainWindowHooks(*tour.state, ports, tour.time, tour.state.get());
    new OnboardingFinaleModel(tour.state.get());
}

} // namespace quenda::onboarding::test
