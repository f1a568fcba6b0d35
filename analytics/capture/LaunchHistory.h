#pragma once

// The dates of the first and of the latest launch, kept in the user defaults across runs.

#include <SystemKit/time/Date.h>

#include <optional>
#include <string_view>

namespace sk {
class UserDefaults;
}

namespace analytics::LaunchHistory {

inline constexpr std::string_view lastLaunchKey = "velto.analytics.lastLaunchAt";
// Written once, at the first recorded launch; never overwritten.
inline constexpr std::string_view firstLaunchKey = "velto.analytics.firstLaunchAt";

// The first recorded launch; nothing when no date is stored there (a value of another kind
// counts as none).
std::optional<sk::Date> firstLaunchDate(const sk::UserDefaults& defaults);

} // namespace analytics::LaunchHistory
