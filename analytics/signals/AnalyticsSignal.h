#pragma once

// What the program's services report for analytics, as small values sent to one program-wide
// handler. The start of analytics installs the handler; until then signals are dropped.
// Main thread only.

#include <SystemKit/coding/EnumCoding.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace analytics {

// Why the user is held up before the first value; the raw values are the wire texts.
enum class BlockReason { accessibilityDenied, ptMissing, ptslUnavailable, relocationRequired };
// Which kind of preset was saved.
enum class PresetType { print, importPreset, favouriteSet };

std::string_view rawValue(BlockReason reason);
std::string_view rawValue(PresetType type);
std::optional<BlockReason> blockReasonFromRaw(std::string_view raw);
std::optional<PresetType> presetTypeFromRaw(std::string_view raw);

struct AnalyticsSignal {
    struct PresetSaved {
        PresetType type;
        friend bool operator==(const PresetSaved&, const PresetSaved&) = default;
    };
    struct OnboardingBlocked {
        BlockReason reason;
        friend bool operator==(const OnboardingBlocked&, const OnboardingBlocked&) = default;
    };
    struct AppError {
        std::string domain;
        std::string code;
        friend bool operator==(const AppError&, const AppError&) = default;
    };
    struct Screen {
        std::string name;
        friend bool operator==(const Screen&, const Screen&) = default;
    };
    struct EnvironmentReady {
        friend bool operator==(const EnvironmentReady&, const EnvironmentReady&) = default;
    };

    std::variant<PresetSaved, OnboardingBlocked, AppError, Screen, EnvironmentReady> value;

    static AnalyticsSignal presetSaved(PresetType type) { return {PresetSaved{type}}; }
    static AnalyticsSignal onboardingBlocked(BlockReason reason) { return {OnboardingBlocked{reason}}; }
    static AnalyticsSignal appError(std::string domain, std::string code)
    {
        return {AppError{std::move(domain), std::move(code)}};
    }
    static AnalyticsSignal screen(std::string name) { return {Screen{std::move(name)}}; }
    static AnalyticsSignal environmentReady() { return {EnvironmentReady{}}; }

    friend bool operator==(const AnalyticsSignal&, const AnalyticsSignal&) = default;
};

// A readable form for logs and test messages: "appError(session_load, generic)".
std::string describe(const AnalyticsSignal& signal);

using AnalyticsSignalHandler = std::function<void(const AnalyticsSignal&)>;

// The one handler of the process; empty until analytics starts.
AnalyticsSignalHandler& analyticsSignalHandler();

// What every sender calls: hands the signal to the handler, or drops it when there is none.
void postAnalyticsSignal(const AnalyticsSignal& signal);

} // namespace analytics

template <> struct sk::coding::EnumCases<analytics::BlockReason> {
    static constexpr std::string_view typeName = "BlockReason";
    static constexpr std::array cases{
        std::pair{analytics::BlockReason::accessibilityDenied, std::string_view("accessibility_denied")},
        std::pair{analytics::BlockReason::ptMissing, std::string_view("pt_missing")},
        std::pair{analytics::BlockReason::ptslUnavailable, std::string_view("ptsl_unavailable")},
        std::pair{analytics::BlockReason::relocationRequired, std::string_view("relocation_required")},
    };
};

template <> struct sk::coding::EnumCases<analytics::PresetType> {
    static constexpr std::string_view typeName = "PresetType";
    static constexpr std::array cases{
        std::pair{analytics::PresetType::print, std::string_view("print")},
        std::pair{analytics::PresetType::importPreset, std::string_view("import_preset")},
        std::pair{analytics::PresetType::favouriteSet, std::string_view("favourite_set")},
    };
};
