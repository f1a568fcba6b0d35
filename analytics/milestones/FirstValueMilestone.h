#pragma once

// The funnel's limits: "first_value_reached" goes out once, for the first job that completes,
// and "onboarding_blocked" at most once per reason per run and only until then. Main thread only.

#include <analytics/events/AnalyticsEvent.h>

#include <SystemKit/time/Date.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

namespace sk {
class UserDefaults;
}

namespace analytics::FirstValueMilestone {

// Any value stored here means the first value has been reached.
inline constexpr std::string_view reachedAtKey = "Quenda2.analytics.firstValueReachedAt";

// The reasons already reported in this run; starts empty at every launch.
std::set<BlockReason>& reportedBlockReasons();

// The "onboarding_blocked" event for `reason`, or nothing once the first value has been reached
// (the reason is then not noted) or when the reason was already reported in this run.
// `defaults` are the standard user defaults.
std::optional<AnalyticsEvent> blockedEvent(BlockReason reason, const sk::UserDefaults& defaults);

// For a job that has just ended: the "first_value_reached" event when it completed and no first
// value was stored yet; the moment is then stored, so no later job sends it again.
std::optional<AnalyticsEvent> record(const SessionProcessedProperties& properties, sk::UserDefaults& defaults,
                                     sk::Date now);

// Stores `now` as the first value's moment unless one is stored, so that users who finished the
// onboarding before first values were tracked are never counted.
void markReachedIfAbsent(sk::UserDefaults& defaults, sk::Date now);

// Whole minutes from `date` to `now`; 0 when `date` lies after `now`.
std::int64_t minutesSince(sk::Date date, sk::Date now);

} // namespace analytics::FirstValueMilestone
