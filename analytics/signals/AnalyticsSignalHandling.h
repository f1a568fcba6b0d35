#pragma once

// How signals become events, screen views or nothing, and the run's state behind the funnel's
// once-per-run rules. The start of analytics installs the hook and the environment provider;
// until then signals are dropped by their senders. Main thread only, so nothing here is locked.

#include <analytics/signals/AnalyticsSignal.h>

#include <functional>
#include <optional>
#include <string>

namespace sk {
class UserDefaults;
}

namespace analytics {

// What "environment_ready" reports of the machine: the Pro Tools version and the PTSL host
// version ("PTSL 2025.10.0"), each absent while unknown.
struct AnalyticsEnvironment {
    std::optional<std::string> ptVersion;
    std::optional<std::string> ptslVersion;
    friend bool operator==(const AnalyticsEnvironment&, const AnalyticsEnvironment&) = default;
};

// Nothing while the environment cannot be reported yet (the Accessibility permission is not
// granted); asked afresh at every `environmentReady`.
using AnalyticsEnvironmentProvider = std::function<std::optional<AnalyticsEnvironment>()>;

// The program-wide provider; empty until analytics starts.
AnalyticsEnvironmentProvider& analyticsEnvironmentProvider();

// Whether "environment_ready" has gone out in this run; false at every launch.
bool& environmentReadySent();

// Sends what `signal` stands for through the facade. `standardDefaults` are the program's user
// defaults, where the first-value date lives.
void handleAnalyticsSignal(const AnalyticsSignal& signal, const sk::UserDefaults& standardDefaults);

// The handler the start of analytics installs as `analyticsSignalHandler()`: forwards every
// signal to handleAnalyticsSignal. The defaults must outlive the installed handler.
AnalyticsSignalHandler analyticsSignalHook(const sk::UserDefaults& standardDefaults);

} // namespace analytics
