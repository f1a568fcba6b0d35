#pragma once

// The program's analytics vocabulary: each event, its wire name and its properties. Values are
// of four kinds only (Bool, 64-bit integer, string, array of strings); an absent optional is
// never sent, neither as a key nor as a null.

#include <analytics/capture/Analytics.h>
#include <analytics/events/SessionProcessedProperties.h>
#include <analytics/signals/AnalyticsSignal.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace analytics {

struct AnalyticsEvent {
    enum class SignupMethod { email, google };
    using BlockReason = analytics::BlockReason;
    using PresetType = analytics::PresetType;
    enum class Severity { error, crash };

    struct AppLaunched {
        bool isFirst = false;
        std::optional<std::int64_t> daysSinceLast;
        friend bool operator==(const AppLaunched&, const AppLaunched&) = default;
    };
    struct SignupCompleted {
        SignupMethod method;
        friend bool operator==(const SignupCompleted&, const SignupCompleted&) = default;
    };
    struct EnvironmentReady {
        std::optional<std::string> ptVersion;
        std::optional<std::string> ptslVersion;
        friend bool operator==(const EnvironmentReady&, const EnvironmentReady&) = default;
    };
    struct OnboardingBlocked {
        BlockReason reason;
        friend bool operator==(const OnboardingBlocked&, const OnboardingBlocked&) = default;
    };
    struct SessionProcessed {
        SessionProcessedProperties properties;
        friend bool operator==(const SessionProcessed&, const SessionProcessed&) = default;
    };
    struct FirstValueReached {
        std::string runType;
        std::optional<std::int64_t> minutesSinceFirstLaunch;
        std::optional<std::int64_t> daysSinceSignup;
        friend bool operator==(const FirstValueReached&, const FirstValueReached&) = default;
    };
    struct PresetSaved {
        PresetType presetType;
        friend bool operator==(const PresetSaved&, const PresetSaved&) = default;
    };
    struct AppError {
        Severity severity;
        std::string domain;
        std::string code;
        friend bool operator==(const AppError&, const AppError&) = default;
    };

    std::variant<AppLaunched, SignupCompleted, EnvironmentReady, OnboardingBlocked, SessionProcessed, FirstValueReached,
                 PresetSaved, AppError>
        value;

    static AnalyticsEvent appLaunched(bool isFirst, std::optional<std::int64_t> daysSinceLast)
    {
        return {AppLaunched{isFirst, daysSinceLast}};
    }
    static AnalyticsEvent signupCompleted(SignupMethod method) { return {SignupCompleted{method}}; }
    static AnalyticsEvent environmentReady(std::optional<std::string> ptVersion, std::optional<std::string> ptslVersion)
    {
        return {EnvironmentReady{std::move(ptVersion), std::move(ptslVersion)}};
    }
    static AnalyticsEvent onboardingBlocked(BlockReason reason) { return {OnboardingBlocked{reason}}; }
    static AnalyticsEvent sessionProcessed(SessionProcessedProperties properties)
    {
        return {SessionProcessed{std::move(properties)}};
    }
    static AnalyticsEvent firstValueReached(std::string runType, std::optional<std::int64_t> minutesSinceFirstLaunch,
                                            std::optional<std::int64_t> daysSinceSignup)
    {
        return {FirstValueReached{std::move(runType), minutesSinceFirstLaunch, daysSinceSignup}};
    }
    static AnalyticsEvent presetSaved(PresetType presetType) { return {PresetSaved{presetType}}; }
    static AnalyticsEvent appError(Severity severity, std::string domain, std::string code)
    {
        return {AppError{severity, std::move(domain), std::move(code)}};
    }

    // The wire name, "app_launched" ... "app_error".
    std::string name() const;
    // The property dictionary in the order of the event's keys, absent values left out.
    AnalyticsProperties properties() const;

    friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

std::string_view rawValue(AnalyticsEvent::SignupMethod method);
std::string_view rawValue(AnalyticsEvent::Severity severity);
std::optional<AnalyticsEvent::SignupMethod> signupMethodFromRaw(std::string_view raw);
std::optional<AnalyticsEvent::Severity> severityFromRaw(std::string_view raw);

// The running system's version as three numbers.
struct OperatingSystemVersion {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t patch = 0;
    friend bool operator==(const OperatingSystemVersion&, const OperatingSystemVersion&) = default;
};

// The super properties registered at the start of analytics: "product" = "quenda", "surface" =
// "app", "app_version" = `appVersion` and "os_version" = the three numbers joined by "." (a patch
// of 0 is kept).
std::map<std::string, std::string> analyticsSuperProperties(const std::string& appVersion,
                                                            const OperatingSystemVersion& system);

// A dictionary from entries whose values may be absent: the absent ones are left out, the
// others keep their order.
AnalyticsProperties dropAbsentValues(std::vector<std::pair<std::string, std::optional<sk::coding::Value>>> entries);

} // namespace analytics

template <> struct sk::coding::EnumCases<analytics::AnalyticsEvent::SignupMethod> {
    static constexpr std::string_view typeName = "SignupMethod";
    static constexpr std::array cases{
        std::pair{analytics::AnalyticsEvent::SignupMethod::email, std::string_view("email")},
        std::pair{analytics::AnalyticsEvent::SignupMethod::google, std::string_view("google")},
    };
};

template <> struct sk::coding::EnumCases<analytics::AnalyticsEvent::Severity> {
    static constexpr std::string_view typeName = "Severity";
    static constexpr std::array cases{
        std::pair{analytics::AnalyticsEvent::Severity::error, std::string_view("error")},
        std::pair{analytics::AnalyticsEvent::Severity::crash, std::string_view("crash")},
    };
};
