#include <analytics/signals/AnalyticsSignal.h>

#include <array>
#include <utility>

namespace analytics {

namespace {

constexpr std::array<std::pair<BlockReason, std::string_view>, 4> blockReasons{{
    {BlockReason::accessibilityDenied, "accessibility_denied"},
    {BlockReason::ptMissing, "pt_missing"},
    {BlockReason::ptslUnavailable, "ptsl_unavailable"},
    {BlockReason::relocationRequired, "relocation_required"},
}};

constexpr std::array<std::pair<PresetType, std::string_view>, 3> presetTypes{{
    {PresetType::print, "print"},
    {PresetType::importPreset, "import_preset"},
    {PresetType::favouriteSet, "favourite_set"},
}};

template <class Table, class Case> std::string_view rawOf(const Table& table, Case value)
{
    for (const auto& [entry, raw] : table) {
        if (entry == value) {
            return raw;
        }
    }
    return {};
}

template <class Case, class Table> std::optional<Case> caseOf(const Table& table, std::string_view raw)
{
    for (const auto& [entry, text] : table) {
        if (text == raw) {
            return entry;
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view rawValue(BlockReason reason)
{
    return rawOf(blockReasons, reason);
}

std::string_view rawValue(PresetType type)
{
    return rawOf(presetTypes, type);
}

std::optional<BlockReason> blockReasonFromRaw(std::string_view raw)
{
    return caseOf<BlockReason>(blockReasons, raw);
}

std::optional<PresetType> presetTypeFromRaw(std::string_view raw)
{
    return caseOf<PresetType>(presetTypes, raw);
}

std::string describe(const AnalyticsSignal& signal)
{
    struct Describe {
        std::string operator()(const AnalyticsSignal::PresetSaved& s) const
        {
            return "presetSaved(" + std::string(rawValue(s.type)) + ")";
        }
        std::string operator()(const AnalyticsSignal::OnboardingBlocked& s) const
        {
            return "onboardingBlocked(" + std::string(rawValue(s.reason)) + ")";
        }
        std::string operator()(const AnalyticsSignal::AppError& s) const
        {
            return "appError(" + s.domain + ", " + s.code + ")";
        }
        std::string operator()(const AnalyticsSignal::Screen& s) const { return "screen(" + s.name + ")"; }
        std::string operator()(const AnalyticsSignal::EnvironmentReady&) const { return "environmentReady"; }
    };
    return std::visit(Describe{}, signal.value);
}

AnalyticsSignalHandler& analyticsSignalHandler()
{
    static AnalyticsSignalHandler handler;
    return handler;
}

void postAnalyticsSignal(const AnalyticsSignal& signal)
{
    if (const AnalyticsSignalHandler& handler = analyticsSignalHandler()) {
        handler(signal);
    }
}

} // namespace analytics
