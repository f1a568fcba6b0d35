#pragma once

// The dates of the first and of the latest launch, kept in the user defaults across runs.

#include <SystemKit/time/Date.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace sk {
class UserDefaults;
}

namespace analytics::LaunchHistory {

inline constexpr std::string_view lastLaunchKey = "velto.analytics.lastLaunchAt";
// Written once, at the first recorded launch; never overwritten.
inline constexpr std::string_view firstLaunchKey = "velto.analytics.firstLaunchAt";

struct Launch {
    bool isFirst = false;
    std::optional<std::int64_t> daysSinceLast; // whole days; none without an earlier launch
    friend bool operator==(const Launch&, const Launch&) = default;
};

// Records this launch at `now` and tells how it relates to the previous one. `usedBefore` says
// whether the user used the program before launches were recorded (the onboarding is done).
Launch record(bool usedBefore, sk::UserDefaults& defaults, sk::Date now);

// The first recorded launch; nothing when no date is stored there (a value of another kind
// counts as none).
std::optional<sk::Date> firstLaunchDate(const sk::UserDefaults& defaults);

} // namespace analytics::LaunchHistory
