/*
 * Binds the reporting hooks to the analytics facade and sends a blocked event only when the
 * milestone returns one.
 */
#include <Quenda2/shell/LaunchGateAnalytics.h>

#include <analytics/milestones/FirstValueMilestone.h>

namespace quenda::shell {

LaunchGateAnalytics LaunchGateAnalytics::standard(const sk::UserDefaults& defaults)
{
    LaunchGateAnalytics hooks;
    hooks.screen = [](const std::string& name) { analytics::Analytics::screen(name); };
    hooks.capture = [](const std::string& event, const analytics::AnalyticsProperties& properties) {
        analytics::Analytics::capture(event, properties);
    };
    // Holds the defaults by reference, and copies of the hooks share that reference.
    hooks.blockedEvent = [&defaults](analytics::BlockReason reason) {
        return analytics::FirstValueMilestone::blockedEvent(reason, defaults);
    };
    return hooks;
}

void LaunchGateAnalytics::reportBlocked(analytics::BlockReason reason) const
{
    // Calling an empty std::function throws, so hooks left unset make this a no-op.
    if (!blockedEvent || !capture) {
        return;
    }
    if (const std::optional<analytics::AnalyticsEvent> event = blockedEvent(reason)) {
        capture(event->name(), event->properties());
    }
}

} // namespace quenda::shell
