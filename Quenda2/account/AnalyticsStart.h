#pragma once

// The start of analytics, once per process while the container is built: configures the facade
// from "POSTHOG_API_KEY" and "POSTHOG_HOST", installs the signal hook and the environment
// provider, brings the hand-off file up to date and reports the launch as "app_launched".

#include <Quenda2/account/AppConfig.h>
#include <Quenda2/platform/SystemInfo.h>

#include <analytics/capture/Analytics.h>
#include <analytics/events/AnalyticsEvent.h>
#include <analytics/signals/AnalyticsSignalHandling.h>

#include <VeltoProToolsKit/client/PTSLVersion.h>

#include <SystemKit/time/Clock.h>

#include <QCoro/QCoroTask>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sk {
class UserDefaults;
}

namespace quenda {

class InstallMarker;

// What the container hands to startAnalytics: nothing while the Accessibility permission is not
// granted, otherwise the Pro Tools version in use and the PTSL host version.
using AnalyticsEnvironmentProvider = analytics::AnalyticsEnvironmentProvider;

// The container's provider over its services, each asked anew at every call: nothing while
// `isTrusted` is false; otherwise `proToolsVersion` and the detected host version as
// "PTSL 2025.10.0", each absent while unknown.
AnalyticsEnvironmentProvider
makeAnalyticsEnvironmentProvider(std::function<bool()> isTrusted,
                                 std::function<std::optional<std::string>()> proToolsVersion,
                                 std::function<std::optional<ptk::PTSLVersion>()> hostVersion);

// The application's short version string as analytics reports it: "unknown" when it is empty.
std::string analyticsAppVersion(const QString& shortVersion);
// The rule above over QCoreApplication::applicationVersion(), read once per process.
const std::string& analyticsAppVersion();

// The first three numbers of a kernel release such as "6.1.0-18-amd64"; missing ones are 0.
analytics::OperatingSystemVersion operatingSystemVersion(std::string_view release);
// The running system's version (its kernel release).
analytics::OperatingSystemVersion runningSystemVersion();

struct AnalyticsStartServices {
    // The standard user defaults; also read by the signal hook for the rest of the process.
    sk::UserDefaults& defaults;
    InstallMarker& installMarker;
    // Where "analytics.json" lives: "<Application Support>/com.velto-ai.quenda2".
    std::filesystem::path handoffFolder = SystemInfo::storesDirectory();
    // The optional configuration lookup.
    std::function<std::optional<std::string>(const std::string&)> configValue = AppConfig::optionalValue;
    std::function<void(const analytics::AnalyticsConfiguration&)> startFacade =
        [](const analytics::AnalyticsConfiguration& configuration) { analytics::Analytics::start(configuration); };
    std::string appVersion = analyticsAppVersion();
    analytics::OperatingSystemVersion systemVersion = runningSystemVersion();
    sk::Clock& clock = sk::systemClock();
};

// Main thread, once per process. `onboardingCompleted` is the user default
// "onboarding.hasCompleted" (false when missing). Everything `services` refers to must outlive
// the process's analytics; the task ends once the launch has been captured and never fails.
QCoro::Task<void> startAnalytics(bool onboardingCompleted, AnalyticsEnvironmentProvider environmentProvider,
                                 AnalyticsStartServices services);

} // namespace quenda
