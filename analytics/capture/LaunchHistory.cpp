#include <analytics/capture/LaunchHistory.h>

#include <SystemKit/defaults/UserDefaults.h>

namespace analytics::LaunchHistory {

std::optional<sk::Date> firstLaunchDate(const sk::UserDefaults& defaults)
{
    return defaults.date(firstLaunchKey);
}

} // namespace analytics::LaunchHistory
