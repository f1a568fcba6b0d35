#pragma once

#include <functional>

namespace quenda {

// What has interrupted the current launch, so that an update prompt and a notification popup
// never follow one another or the onboarding tour. Not persisted. Main thread.
struct LaunchInterruptions {
    bool isOnboardingUp = false;
    bool hasShownUpdatePrompt = false;
    bool hasShownNotificationPopup = false;
    bool hasDeferredBackgroundUpdateCheck = false;
    // Runs the background update check held back while the tour was up.
    std::function<void()> onBackgroundUpdateCheckAllowed;

    static LaunchInterruptions& shared();
};

} // namespace quenda
