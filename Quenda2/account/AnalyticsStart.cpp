#include <Quenda2/account/AnalyticsStart.h>

#include <Quenda2/account/InstallMarker.h>

#include <analytics/capture/AnalyticsHandoff.h>
#include <analytics/capture/LaunchHistory.h>
#include <analytics/milestones/FirstValueMilestone.h>

#include <SystemKit/text/Text.h>

#include <QCoreApplication>
#include <QSysInfo>

#include <array>
#include <cctype>
#include <utility>

namespace quenda {

namespace {

constexpr const char* analyticsKeyName = "POSTHOG_API_KEY";
constexpr const char* analyticsHostName = "POSTHOG_HOST";

} // namespace

AnalyticsEnvironmentProvider
makeAnalyticsEnvironmentProvider(std::function<bool()> isTrusted,
                                 std::function<std::optional<std::string>()> proToolsVersion,
                                 std::function<std::optional<ptk::PTSLVersion>()> hostVersion)
{
    return [isTrusted = std::move(isTrusted), proToolsVersion = std::move(proToolsVersion),
            hostVersion = std::move(hostVersion)]() -> std::optional<analytics::AnalyticsEnvironment> {
        if (!isTrusted()) {
            return std::nullopt;
        }
        analytics::AnalyticsEnvironment environment;
        environment.ptVersion = proToolsVersion();
        if (const auto version = hostVersion()) {
            environment.ptslVersion = version->description();
        }
        return environment;
    };
}

std::string analyticsAppVersion(const QString& shortVersion)
{
    return shortVersion.isEmpty() ? std::string("unknown") : shortVersion.toStdString();
}

const std::string& analyticsAppVersion()
{
    static const std::string version = analyticsAppVersion(QCoreApplication::applicationVersion());
    return version;
}

analytics::OperatingSystemVersion operatingSystemVersion(std::string_view release)
{
    std::array<std::int64_t, 3> numbers{0, 0, 0};
    std::size_t position = 0;
    for (std::int64_t& number : numbers) {
        std::size_t end = position;
        while (end < release.size() && std::isdigit(static_cast<unsigned char>(release[end])) != 0) {
            ++end;
        }
        const auto parsed = sk::text::parseInt(release.substr(position, end - position));
        if (!parsed) {
            break;
        }
        number = *parsed;
        // Only "." goes on to the next number: "6.1.0-18-amd64" ends at the "-".
        if (end >= release.size() || release[end] != '.') {
            break;
        }
        position = end + 1;
    }
    return {numbers[0], numbers[1], numbers[2]};
}

analytics::OperatingSystemVersion runningSystemVersion()
{
    static const analytics::OperatingSystemVersion version =
        operatingSystemVersion(QSysInfo::kernelVersion().toStdString());
    return version;
}

QCoro::Task<void> startAnalytics(bool onboardingCompleted, AnalyticsEnvironmentProvider environmentProvider,
                                 AnalyticsStartServices services)
{
    analytics::analyticsEnvironmentProvider() = std::move(environmentProvider);
    analytics::analyticsSignalHandler() = analytics::analyticsSignalHook(services.defaults);

    analytics::AnalyticsConfiguration configuration;
    configuration.apiKey = services.configValue(analyticsKeyName);
    configuration.host = services.configValue(analyticsHostName);
    configuration.superProperties = analytics::analyticsSuperProperties(services.appVersion, services.systemVersion);
    configuration.capturesCrashes = false;
    // Without a key or a host the facade keeps dropping; everything below still runs.
    services.startFacade(configuration);

    analytics::AnalyticsHandoff::update(services.handoffFolder,
                                        [&services](analytics::AnalyticsHandoff::Payload& payload) {
                                            payload.apiKey = services.configValue(analyticsKeyName);
                                            payload.host = services.configValue(analyticsHostName);
                                            payload.appVersion = services.appVersion;
                                        });

    analytics::AnalyticsProperties onboarding;
    onboarding.append("onboarding", sk::coding::Value(false));
    analytics::Analytics::registerProperties(onboarding);

    const sk::Date now = services.clock.now();
    const analytics::LaunchHistory::Launch launch =
        analytics::LaunchHistory::record(onboardingCompleted, services.defaults, now);
    if (onboardingCompleted) {
        analytics::FirstValueMilestone::markReachedIfAbsent(services.defaults, now);
    }

    // The marker outlives a reinstall, which resets the user defaults: a launch the history takes
    // for the first is a real first launch only when the marker was not there yet.
    const QString account = QString::fromLatin1(InstallMarker::firstLaunchAccount);
    const bool markerExisted = co_await services.installMarker.exists(account);
    co_await services.installMarker.save(account);

    const auto event = analytics::AnalyticsEvent::appLaunched(launch.isFirst && !markerExisted, launch.daysSinceLast);
    analytics::Analytics::capture(event.name(), event.properties());
}

} // namespace quenda
