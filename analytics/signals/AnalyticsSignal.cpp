/*
 * Passes a signal from its sender to the one handler kept in a function-local static, and turns
 * signals and their enumerations into text. The enumeration texts come from the EnumCases tables
 * in the header, read in both directions through sk::coding, so describe shows the same words that
 * go on the wire.
 */
#include <analytics/signals/AnalyticsSignal.h>

#include <utility>

namespace analytics {

std::string_view rawValue(BlockReason reason)
{
    return sk::coding::rawValue(reason);
}

std::string_view rawValue(PresetType type)
{
    return sk::coding::rawValue(type);
}

std::optional<BlockReason> blockReasonFromRaw(std::string_view raw)
{
    return sk::coding::fromRawValue<BlockReason>(raw);
}

std::optional<PresetType> presetTypeFromRaw(std::string_view raw)
{
    return sk::coding::fromRawValue<PresetType>(raw);
}

std::string describe(const AnalyticsSignal& signal)
{
    // One overload per alternative of the variant; std::visit does not compile if a new signal
    // type has none here.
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
    // Built at first use and handed out by reference, so assigning to the result installs a
    // handler and assigning nullptr removes it.
    static AnalyticsSignalHandler handler;
    return handler;
}

void postAnalyticsSignal(const AnalyticsSignal& signal)
{
    // Calling an empty std::function throws std::bad_function_call, so emptiness is tested first.
    if (const AnalyticsSignalHandler& handler = analyticsSignalHandler()) {
        handler(signal);
    }
}

} // namespace analytics
