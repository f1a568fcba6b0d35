/*
 * Translates typed events into what is sent: a name and a property dictionary. name() and
 * properties() both visit the variant `value` with one lambda per event type, and most property
 * sets pass through dropAbsentValues(), which removes the missing optionals. SessionProcessed
 * instead delegates to its own properties(). The raw strings of the enums come from tables in the
 * headers, so the wire spelling is kept apart from the code here.
 */
#include <analytics/events/AnalyticsEvent.h>

#include <SystemKit/text/Text.h>

#include <array>

namespace analytics {

namespace {

// Wraps the number as a Value while keeping absence as absence, so that dropAbsentValues() can
// tell it from a real 0.
std::optional<sk::coding::Value> optionalValue(const std::optional<std::int64_t>& value)
{
    return value ? std::optional<sk::coding::Value>(*value) : std::nullopt;
}

std::optional<sk::coding::Value> optionalValue(const std::optional<std::string>& value)
{
    return value ? std::optional<sk::coding::Value>(*value) : std::nullopt;
}

// Joins several lambdas into one visitor. The using declaration puts their call operators into one
// overload set; without it a call would be ambiguous between the bases. The guide below deduces
// the bases from the lambdas.
template <class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

// The EnumCases specialisation in the header pairs each method with its string; a new method needs
// an entry there.
std::string_view rawValue(AnalyticsEvent::SignupMethod method)
{
    return sk::coding::rawValue(method);
}

std::string_view rawValue(AnalyticsEvent::Severity severity)
{
    return sk::coding::rawValue(severity);
}

std::optional<AnalyticsEvent::SignupMethod> signupMethodFromRaw(std::string_view raw)
{
    return sk::coding::fromRawValue<AnalyticsEvent::SignupMethod>(raw);
}

std::optional<AnalyticsEvent::Severity> severityFromRaw(std::string_view raw)
{
    return sk::coding::fromRawValue<AnalyticsEvent::Severity>(raw);
}

AnalyticsProperties dropAbsentValues(std::vector<std::pair<std::string, std::optional<sk::coding::Value>>> entries)
{
    AnalyticsProperties out;
    for (auto& [key, value] : entries) {
        // Tests presence, not the value: a stored 0, false or empty string is kept. `entries` is
        // the function's own copy, so its keys and values can be moved out.
        if (value) {
            out.set(std::move(key), std::move(*value));
        }
    }
    return out;
}

// The map sorts by key, so iteration yields app_version, os_version, product, surface, not the
// order written here.
std::map<std::string, std::string> analyticsSuperProperties(const std::string& appVersion,
                                                            const OperatingSystemVersion& system)
{
    return {{"product", "quenda"},
            {"surface", "app"},
            {"app_version", appVersion},
            {"os_version", sk::text::formatInteger(system.major) + "." + sk::text::formatInteger(system.minor) + "."
                               + sk::text::formatInteger(system.patch)}};
}

// There is no catch-all lambda, so a type added to the variant without a name here fails to
// compile. Renaming a struct leaves its wire name unchanged.
std::string AnalyticsEvent::name() const
{
    return std::visit(Overloaded{
                          [](const AppLaunched&) { return "app_launched"; },
                          [](const SignupCompleted&) { return "signup_completed"; },
                          [](const EnvironmentReady&) { return "environment_ready"; },
                          [](const OnboardingBlocked&) { return "onboarding_blocked"; },
                          [](const SessionProcessed&) { return "session_processed"; },
                          [](const FirstValueReached&) { return "first_value_reached"; },
                          [](const PresetSaved&) { return "preset_saved"; },
                          [](const AppError&) { return "app_error"; },
                      },
                      value);
}

// The lambdas must all return AnalyticsProperties, as std::visit needs one common result type. An
// AppLaunched with isFirst false and 3 days gives is_first and days_since_last; without the days,
// is_first alone.
AnalyticsProperties AnalyticsEvent::properties() const
{
    using Value = sk::coding::Value;
    return std::visit(
        Overloaded{
            [](const AppLaunched& e) {
                return dropAbsentValues(
                    {{"is_first", Value(e.isFirst)}, {"days_since_last", optionalValue(e.daysSinceLast)}});
            },
            [](const SignupCompleted& e) {
                return dropAbsentValues({{"method", Value(rawValue(e.method))}});
            },
            [](const EnvironmentReady& e) {
                return dropAbsentValues(
                    {{"pt_version", optionalValue(e.ptVersion)}, {"ptsl_version", optionalValue(e.ptslVersion)}});
            },
            [](const OnboardingBlocked& e) {
                return dropAbsentValues({{"reason", Value(rawValue(e.reason))}});
            },
            [](const SessionProcessed& e) { return e.properties.properties(); },
            [](const FirstValueReached& e) {
                return dropAbsentValues({{"run_type", Value(e.runType)},
                                         {"minutes_since_first_launch", optionalValue(e.minutesSinceFirstLaunch)},
                                         {"days_since_signup", optionalValue(e.daysSinceSignup)}});
            },
            [](const PresetSaved& e) {
                return dropAbsentValues({{"preset_type", Value(rawValue(e.presetType))}});
            },
            [](const AppError& e) {
                return dropAbsentValues(
                    {{"severity", Value(rawValue(e.severity))}, {"domain", Value(e.domain)}, {"code", Value(e.code)}});
            },
        },
        value);
}

} // namespace analytics
