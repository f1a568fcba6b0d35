/*
 * Keeps the launch dates in the user defaults and derives from them whether a launch is the first
 * and how many days lie between two.
 */
#include <analytics/capture/LaunchHistory.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <algorithm>
#include <string>

namespace analytics::LaunchHistory {

Launch record(bool usedBefore, sk::UserDefaults& defaults, sk::Date now)
{
    // Read before the next line overwrites it; otherwise the gap would come out as zero.
    const std::optional<sk::Date> previous = defaults.date(lastLaunchKey);
    defaults.setDate(std::string(lastLaunchKey), now);
    if (!defaults.contains(firstLaunchKey)) {
        defaults.setDate(std::string(firstLaunchKey), now);
    }
    if (!previous) {
        return {!usedBefore, std::nullopt};
    }
    // A clock set back gives 0 days; 169,200 s (47 hours) give 1.
    const double seconds = std::max(0.0, now.secondsSince(*previous));
    return {false, static_cast<std::int64_t>(seconds / 86'400.0)};
}

std::optional<sk::Date> firstLaunchDate(const sk::UserDefaults& defaults)
{
    return defaults.date(firstLaunchKey);
}

} // namespace analytics::LaunchHistory
