#pragma once

// What the root scene reports of its gates: screen views and the "onboarding_blocked" event,
// the latter only as the first-value milestone allows (before the first value, once per reason
// per run). Function objects, so that tests record what would be sent.

#include <analytics/capture/Analytics.h>
#include <analytics/events/AnalyticsEvent.h>

#include <functional>
#include <optional>
#include <string>

namespace sk {
class UserDefaults;
}

namespace quenda::shell {

struct LaunchGateAnalytics {
    std::function<void(const std::string& screen)> screen;
    std::function<void(const std::string& event, const analytics::AnalyticsProperties& properties)> capture;
    // The milestone's verdict for a reason: the event to send, or nothing.
    std::function<std::optional<analytics::AnalyticsEvent>(analytics::BlockReason reason)> blockedEvent;

    // The analytics facade and the first-value milestone over the standard user defaults, which
    // must outlive the hooks.
    static LaunchGateAnalytics standard(const sk::UserDefaults& defaults);

    // Sends "onboarding_blocked" for `reason` when the milestone gives the event.
    void reportBlocked(analytics::BlockReason reason) const;
};

} // namespace quenda::shell
