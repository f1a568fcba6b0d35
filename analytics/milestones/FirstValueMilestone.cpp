/*
 * Decides whether a funnel event may go out and builds it, from two memories: a date in the user
 * defaults that outlives the run, and a set of reasons that lasts as long as the process. record
 * and markReachedIfAbsent write the date, and its mere presence silences both record and
 * blockedEvent. Nothing is sent from here; the caller gets the event or nothing.
 */
#include <analytics/milestones/FirstValueMilestone.h>

#include <analytics/capture/LaunchHistory.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <cmath>
#include <limits>
#include <string>

namespace analytics::FirstValueMilestone {

std::set<BlockReason>& reportedBlockReasons()
{
    static std::set<BlockReason> reasons;
    return reasons;
}

std::optional<AnalyticsEvent> blockedEvent(BlockReason reason, const sk::UserDefaults& defaults)
{
    if (defaults.contains(reachedAtKey)) {
        return std::nullopt;
    }
    // insert gives false for a reason already in the set, so one call both tests and notes it. The
    // date check must stay ahead of it, or a reason would be noted without an event.
    if (!reportedBlockReasons().insert(reason).second) {
        return std::nullopt;
    }
    return AnalyticsEvent::onboardingBlocked(reason);
}

std::optional<AnalyticsEvent> record(const SessionProcessedProperties& properties, sk::UserDefaults& defaults,
                                     sk::Date now)
{
    if (properties.outcome != SessionProcessedProperties::Outcome::completed) {
        return std::nullopt;
    }
    if (defaults.contains(reachedAtKey)) {
        return std::nullopt;
    }
    // Stored even when no first launch is known; the event then goes out with minutes empty.
    defaults.setDate(std::string(reachedAtKey), now);
    std::optional<std::int64_t> minutes;
    if (const auto firstLaunch = LaunchHistory::firstLaunchDate(defaults)) {
        minutes = minutesSince(*firstLaunch, now);
    }
    return AnalyticsEvent::firstValueReached(std::string(rawValue(properties.type)), minutes, std::nullopt);
}

void markReachedIfAbsent(sk::UserDefaults& defaults, sk::Date now)
{
    if (!defaults.contains(reachedAtKey)) {
        defaults.setDate(std::string(reachedAtKey), now);
    }
}

std::int64_t minutesSince(sk::Date date, sk::Date now)
{
    const double minutes = now.secondsSince(date) / 60.0;
    // A stored date from a future clock, or one that is not a number, counts as no time passed;
    // one beyond the integer range stops at its top instead of overflowing the conversion.
    if (!(minutes > 0)) {
        return 0;
    }
    // As a double the maximum rounds up to 2^63, which no longer fits, hence >= and not >.
    if (minutes >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) {
        return std::numeric_limits<std::int64_t>::max();
    }
    // Part minutes are cut off: 119 seconds give 1.98 and so 1.
    return static_cast<std::int64_t>(std::trunc(minutes));
}

} // namespace analytics::FirstValueMilestone
