// Tile descriptors as keys, the column geometry a tile reads and the cold fallback's coarse range.

#include "WaveformTestSupport.h"

#include <vEditorEngine/waveform/ColumnReduction.h>
#include <vEditorEngine/waveform/WaveformTileCache.h>
#include <vEditorEngine/waveform/WaveformTileDescriptor.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>

namespace {

using ve::WaveformTileDescriptor;
using ve::WaveformColdFallbackPolicy::CoarseRange;
using ve::WaveformColdFallbackPolicy::Configuration;
using ve::WaveformColdFallbackPolicy::coarseDescriptor;
using namespace ve::wavetest;

// The factor is the smallest power of two that brings the width to 63 columns or fewer. The 64th
// is kept for a range that does not start on a coarse column: 3 … 67 by 2 covers 1 … 34, which is
// 33 columns and not 32.
TEST(WaveformColdFallback, CoarseRangeNeedsAtMost64Columns)
{
    // The largest factor tried. There the bound is 64 itself: 64 × 2^30 columns still give a
    // range, and one more would need 65 and gives none.
    constexpr std::int64_t g = std::int64_t{1} << 30;
    constexpr std::int64_t big = std::numeric_limits<std::int64_t>::max();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        std::int64_t first;
        std::int64_t end;
        double samplesPerPixel;
        std::optional<CoarseRange> expected;
    };
    // The expected values are samples per coarse column, first coarse column, column count and
    // factor. 4,032 / 64 is exactly 63; 4,033 would need 64, so the factor doubles to 128 and 32
    // columns remain.
    const Row rows[] = {
        {0, 63, 100, CoarseRange{100, 0, 63, 1}},
        {0, 64, 100, CoarseRange{200, 0, 32, 2}},
        {3, 67, 100, CoarseRange{200, 1, 33, 2}},
        {1, 127, 1, CoarseRange{2, 0, 64, 2}},
        {0, 1000, 100, CoarseRange{1600, 0, 63, 16}},
        {0, 4032, 1, CoarseRange{64, 0, 63, 64}},
        {0, 4033, 1, CoarseRange{128, 0, 32, 128}},
        {0, 64 * g, 1, CoarseRange{static_cast<double>(g), 0, 64, g}},
        {0, 64 * g + 1, 1, std::nullopt},
        {5, 5, 1, std::nullopt},
        {-1, 10, 1, std::nullopt},
        {10, 5, 1, std::nullopt},
        {0, 10, 0, std::nullopt},
        {0, 10, -1, std::nullopt},
        {0, 10, nan, std::nullopt},
        // Near the 64-bit limit the padding would overflow: no range rather than a wrapped one.
        {big - 100, big, 1, std::nullopt},
        {big - 10, big, 1, CoarseRange{1, big - 10, 10, 1}},
        {0, big, 1, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(coarseDescriptor(row.first, row.end, row.samplesPerPixel), row.expected)
            << row.first << " ..< " << row.end << " at " << row.samplesPerPixel;
    }
}

// The text is compared as it stands, neither trimmed nor read as a number, so "01" and " 1" leave
// the fallback off, as does an unset value.
TEST(WaveformColdFallback, EnabledOnlyByTheValueOne)
{
    for (const auto& [value, enabled] : std::initializer_list<std::pair<std::optional<std::string>, bool>>{
             {"1", true}, {"true", false}, {"yes", false}, {"01", false}, {" 1", false}, {std::nullopt, false}}) {
        EXPECT_EQ(Configuration::fromValue(value).isEnabled, enabled) << value.value_or("unset");
    }
}

TEST(WaveformTileDescriptors, KeysDifferByZoomAndTreatNegativeZeroAsZero)
{
    const WaveformTileDescriptor a{idOf(1), 0, 10, 20, 512};
    WaveformTileDescriptor b = a;
    b.samplesPerPixel = 256;
    std::unordered_set<WaveformTileDescriptor> set{a, b};
    EXPECT_EQ(set.size(), 2U);
    EXPECT_NE(a, b);
    WaveformTileDescriptor zero = a;
    zero.samplesPerPixel = 0.0;
    WaveformTileDescriptor negativeZero = a;
    negativeZero.samplesPerPixel = -0.0;
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(zero.hash(), negativeZero.hash());
}

TEST(WaveformTileColumns, ReadTheBinsOfTheFileGrid)
{
    // One level of 256 frames per bin: bin k holds min −k, max k.
    std::vector<float> mins;
    std::vector<float> maxs;
    for (int i = 0; i < 32; ++i) {
        mins.push_back(-static_cast<float>(i));
        maxs.push_back(static_cast<float>(i));
    }
    const ve::PeakPyramid pyramid = ve::PeakPyramid::fromLevels({ve::Level{mins, maxs, {}, 256}});
    // s = 512, o = 1,000, first column 10: column 0 is absolute column 11, bins 22 and 23.
    const auto columns = ve::WaveformTileCache::buildColumns({idOf(1), 0, 10, 1, 512}, pyramid, 1000, false);
    ASSERT_EQ(columns.size(), 1U);
    EXPECT_EQ(columns[0], (ve::WaveformColumn{-23, 23, 0}));
    // A run past the end of the audio ends where the bins do: columns 11 … 15 of 32 bins.
    EXPECT_EQ(ve::WaveformTileCache::buildColumns({idOf(1), 0, 10, 20, 512}, pyramid, 1000, false).size(), 5U);
}

// Frames before the audio count as silence and keep their columns, so the output stays aligned. A
// window that cannot be computed gives 0 columns.
TEST(WaveformTileColumns, OddWindowsReadSilenceOrNothing)
{
    const ve::PeakPyramid pyramid = flatPyramid(16, 0.5F);
    ve::WaveformColumn out[8]{};
    // Columns before frame 0 are silent, then the audio starts.
    ASSERT_EQ(ve::waveform::reduceColumns(pyramid, -2, 4, 1, true, out), 4);
    EXPECT_EQ(out[0], (ve::WaveformColumn{}));
    EXPECT_EQ(out[1], (ve::WaveformColumn{}));
    EXPECT_EQ(out[2], (ve::WaveformColumn{-0.5F, 0.5F, 0.25F}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ve::waveform::reduceColumns(pyramid, 0, 4, nan, true, out), 0);
    EXPECT_EQ(ve::waveform::reduceColumns(pyramid, 0, 4, inf, true, out), 0);
    // Four columns from here would run past the 64-bit range, so nothing is read instead of a
    // wrapped position.
    EXPECT_EQ(ve::waveform::reduceColumns(pyramid, std::numeric_limits<std::int64_t>::max() - 1, 4, 1, true, out), 0);
    EXPECT_EQ(ve::waveform::saturatingInteger(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(ve::waveform::saturatingInteger(-1e300), std::numeric_limits<std::int64_t>::min());
    // Values too large are clamped to the nearest limit, but NaN has no nearest integer and gives
    // no value.
    EXPECT_EQ(ve::waveform::saturatingInteger(nan), std::nullopt);
}

// The gain is 0.92 / peak, held within 1 … 10 and then multiplied by the scale. 0.92 / 0.5 is
// 1.84; 0.92 / 0.05 is 18.4 and becomes 10; a peak of 0.092 at scale 2 gives 10 × 2 = 20. A peak
// that is zero, negative or NaN gives a gain of 1, and a NaN scale counts as 1.
TEST(WaveformGain, NormalisesQuietChannelsWithinOneToTen)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        float peak;
        float scale;
        float expected;
    };
    for (const Row& row : {Row{0.5F, 1, 1.84F}, Row{0.05F, 1, 10}, Row{0.092F, 2, 20}, Row{1, 1, 1}, Row{0.92F, 3, 3},
                           Row{0, 1, 1}, Row{-1, 1, 1}, Row{nan, 1, 1}, Row{0.5F, nan, 1.84F}}) {
        EXPECT_NEAR(ve::waveform::normalisingGain(row.peak, row.scale), row.expected, 1e-5)
            << row.peak << " × " << row.scale;
    }
}

} // namespace
