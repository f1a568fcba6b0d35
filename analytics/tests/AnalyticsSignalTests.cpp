#include <analytics/signals/AnalyticsSignal.h>

#include <gtest/gtest.h>

#include <vector>

namespace analytics {
namespace {

TEST(AnalyticsSignal, RawValuesRoundTripAndUnknownTextsGiveNothing)
{
    // GIVEN every reason and preset type with its wire text
    const std::vector<std::pair<BlockReason, std::string_view>> reasons{
        {BlockReason::accessibilityDenied, "accessibility_denied"},
        {BlockReason::ptMissing, "pt_missing"},
        {BlockReason::ptslUnavailable, "ptsl_unavailable"},
        {BlockReason::relocationRequired, "relocation_required"}};
    const std::vector<std::pair<PresetType, std::string_view>> types{{PresetType::print, "print"},
                                                                     {PresetType::importPreset, "import_preset"},
                                                                     {PresetType::favouriteSet, "favourite_set"}};
    // THEN each reads back from its text
    for (const auto& [reason, raw] : reasons) {
        EXPECT_EQ(rawValue(reason), raw);
        EXPECT_EQ(blockReasonFromRaw(raw), reason);
    }
    for (const auto& [type, raw] : types) {
        EXPECT_EQ(rawValue(type), raw);
        EXPECT_EQ(presetTypeFromRaw(raw), type);
    }
    EXPECT_EQ(blockReasonFromRaw("PT_MISSING"), std::nullopt);
    EXPECT_EQ(presetTypeFromRaw("favouriteSet"), std::nullopt);
}

TEST(AnalyticsSignal, SignalsReachTheInstalledHandlerAndAreDroppedWithoutOne)
{
    // GIVEN no handler: posting is harmless
    analyticsSignalHandler() = nullptr;
    postAnalyticsSignal(AnalyticsSignal::environmentReady());

    // WHEN a handler is installed
    std::vector<AnalyticsSignal> received;
    analyticsSignalHandler() = [&](const AnalyticsSignal& signal) { received.push_back(signal); };
    postAnalyticsSignal(AnalyticsSignal::appError("session_load", "generic"));
    postAnalyticsSignal(AnalyticsSignal::presetSaved(PresetType::favouriteSet));
    analyticsSignalHandler() = nullptr;

    // THEN it received exactly the signals sent while it was there, in order
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], AnalyticsSignal::appError("session_load", "generic"));
    EXPECT_EQ(describe(received[0]), "appError(session_load, generic)");
    EXPECT_EQ(describe(received[1]), "presetSaved(favourite_set)");
}

} // namespace
} // namespace analytics
