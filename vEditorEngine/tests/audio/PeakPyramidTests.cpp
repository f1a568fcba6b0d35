// Peak pyramids: the builder's bins however the samples are split, the coarser levels, the level a
// zoom draws at, extremes of a range against a brute-force scan, and equality and hashing over
// shared storage.

#include <vEditorEngine/audio/PeakPyramid.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using ve::Level;
using ve::PeakPyramid;
using ve::VDSPPyramidBuilder;
using MinMax = std::optional<std::pair<float, float>>;

constexpr std::int64_t baseBin = 256;

std::vector<float> randomSamples(std::size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-1.0F, 1.0F);
    std::vector<float> samples(count);
    for (float& sample : samples) {
        sample = distribution(generator);
    }
    return samples;
}

PeakPyramid built(const std::vector<float>& samples, std::int64_t binSize = baseBin, bool rms = true)
{
    VDSPPyramidBuilder builder(binSize, rms);
    builder.append(samples.data(), static_cast<std::int64_t>(samples.size()));
    return builder.finish();
}

// Finest bins of these extremes and no RMS.
PeakPyramid withFinestBins(std::vector<float> mins, std::vector<float> maxs)
{
    return PeakPyramid(std::move(mins), std::move(maxs), {}, baseBin);
}

TEST(PeakPyramid, FinishingWithoutSamplesGivesOneLevelWithoutBins)
{
    VDSPPyramidBuilder builder(baseBin, true);
    const PeakPyramid pyramid = builder.finish();

    ASSERT_EQ(pyramid.levels().size(), 1U);
    EXPECT_EQ(pyramid.binCount(0), 0);
    EXPECT_EQ(pyramid.binSize(0), baseBin);
    EXPECT_FALSE(pyramid.hasRMS());
}

TEST(PeakPyramid, AHundredSamplesGiveOneShortBinCoveringThem)
{
    std::vector<float> samples(100, 0.25F);
    samples[17] = -0.5F;
    samples[80] = 0.75F;

    const PeakPyramid pyramid = built(samples);

    ASSERT_EQ(pyramid.levels().size(), 1U);
    ASSERT_EQ(pyramid.binCount(0), 1);
    EXPECT_EQ(pyramid.binMinMax(0, 0), std::make_pair(-0.5F, 0.75F));
    const double squares = 98 * 0.0625 + 0.25 + 0.5625;
    EXPECT_NEAR(pyramid.binRMS(0, 0), std::sqrt(squares / 100), 1e-6);
}

TEST(PeakPyramid, TheBinsDoNotDependOnHowTheSamplesAreSplit)
{
    // GIVEN 300 samples, appended as 100 + 100 + 100 and as one block
    const std::vector<float> samples = randomSamples(300, 1);
    VDSPPyramidBuilder inThirds(baseBin, true);
    for (int third = 0; third < 3; ++third) {
        inThirds.append(samples.data() + third * 100, 100);
    }
    inThirds.append(nullptr, 50); // adds nothing
    inThirds.append(samples.data(), 0);

    // THEN both give one full bin of the first 256 and a short one of 44, with equal values
    const PeakPyramid thirds = inThirds.finish();
    const PeakPyramid whole = built(samples);
    EXPECT_EQ(thirds, whole);
    ASSERT_EQ(whole.binCount(0), 2);
    const auto [lo0, hi0] = std::minmax_element(samples.begin(), samples.begin() + 256);
    const auto [lo1, hi1] = std::minmax_element(samples.begin() + 256, samples.end());
    EXPECT_EQ(whole.binMinMax(0, 0), std::make_pair(*lo0, *hi0));
    EXPECT_EQ(whole.binMinMax(0, 1), std::make_pair(*lo1, *hi1));

    // AND so do uneven pieces of a longer stretch
    const std::vector<float> longer = randomSamples(10000, 2);
    VDSPPyramidBuilder pieces(baseBin, true);
    std::mt19937 generator(3);
    for (std::size_t done = 0; done < longer.size();) {
        const std::size_t piece = std::min<std::size_t>(longer.size() - done, 1 + generator() % 700);
        pieces.append(longer.data() + done, static_cast<std::int64_t>(piece));
        done += piece;
    }
    EXPECT_EQ(pieces.finish(), built(longer));
}

TEST(PeakPyramid, FiveFinestBinsGiveLevelsOfFiveThreeTwoAndOne)
{
    const PeakPyramid pyramid = withFinestBins({-1, -2, -3, -4, -5}, {1, 2, 3, 4, 5});

    ASSERT_EQ(pyramid.levels().size(), 4U);
    const std::int64_t counts[] = {5, 3, 2, 1};
    for (std::int64_t level = 0; level < 4; ++level) {
        EXPECT_EQ(pyramid.binCount(level), counts[level]);
        EXPECT_EQ(pyramid.binSize(level), baseBin << level);
    }
    EXPECT_EQ(pyramid.levels()[1].mins, (std::vector<float>{-2, -4, -5}));
    EXPECT_EQ(pyramid.levels()[1].maxs, (std::vector<float>{2, 4, 5}));
    EXPECT_EQ(pyramid.binMinMax(1, 2), pyramid.binMinMax(0, 4)) << "the odd last bin carried up";
    EXPECT_EQ(pyramid.binMinMax(3, 0), std::make_pair(-5.0F, 5.0F));
}

TEST(PeakPyramid, LevelCountsFollowTheFinestBins)
{
    struct Row {
        std::size_t finest;
        std::size_t levels;
    };
    for (const Row row :
         {Row{0, 1}, Row{1, 1}, Row{2, 2}, Row{3, 3}, Row{4, 3}, Row{7, 4}, Row{8, 4}, Row{9, 5}, Row{1000, 11}}) {
        const PeakPyramid pyramid = withFinestBins(std::vector<float>(row.finest), std::vector<float>(row.finest));
        EXPECT_EQ(pyramid.levels().size(), row.levels) << row.finest << " finest bins";
        EXPECT_EQ(pyramid.levels().back().mins.size(), std::min<std::size_t>(row.finest, 1));
    }
}

TEST(PeakPyramid, WithoutRMSEveryLevelsRMSIsEmpty)
{
    const PeakPyramid pyramid = built(randomSamples(5000, 4), baseBin, false);

    EXPECT_FALSE(pyramid.hasRMS());
    for (const Level& level : pyramid.levels()) {
        EXPECT_TRUE(level.rms.empty());
    }
    EXPECT_FALSE(PeakPyramid().hasRMS());
    EXPECT_TRUE(built(randomSamples(5000, 4)).hasRMS());
}

TEST(PeakPyramid, RMSPairsWeighBothBinsEquallyAndAnOddLastOneIsCarried)
{
    const PeakPyramid pyramid(std::vector<float>(3), std::vector<float>(3), {0.3F, 0.4F, 0.5F}, baseBin);

    EXPECT_NEAR(pyramid.binRMS(1, 0), std::sqrt((0.09 + 0.16) * 0.5), 1e-6); // ≈ 0.3536
    EXPECT_EQ(pyramid.binRMS(1, 1), 0.5F);
    EXPECT_NEAR(pyramid.binRMS(2, 0), std::sqrt((0.125 + 0.25) * 0.5), 1e-6);
    EXPECT_EQ(pyramid.withRMS(1, [](std::span<const float> rms) { return rms.size(); }), 2U);
}

TEST(PeakPyramid, ReservingNoBinsOrFewerChangesNothing)
{
    const std::vector<float> samples = randomSamples(3000, 5);
    for (const std::int64_t bins : {std::int64_t{0}, std::int64_t{-7}, std::int64_t{12}, std::int64_t{1000}}) {
        VDSPPyramidBuilder builder(baseBin, true);
        builder.reserve(bins);
        builder.append(samples.data(), static_cast<std::int64_t>(samples.size()));
        EXPECT_EQ(builder.finish(), built(samples)) << bins;
    }
    EXPECT_THROW(VDSPPyramidBuilder(0, true), std::invalid_argument);
}

TEST(PeakPyramid, TheLevelForAZoomIsTheLog2OfSamplesPerPixelOverTheBase)
{
    // GIVEN a pyramid of 1,000 finest bins (11 levels)
    const PeakPyramid pyramid = withFinestBins(std::vector<float>(1000), std::vector<float>(1000));
    struct Row {
        double samplesPerPixel;
        std::int64_t level;
    };
    const Row rows[] = {
        {256, 0},          {511, 0},           {512, 1},   {1024, 2},
        {1023.9, 1},       {100, 0},           {0, 0},     {-5, 0},
        {std::nan(""), 0}, {256.0 * 1024, 10}, {1e30, 10}, {std::numeric_limits<double>::infinity(), 10},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(pyramid.levelIndex(row.samplesPerPixel), row.level) << row.samplesPerPixel;
    }
}

// The extremes of the samples in [start, end) widened to whole finest bins, by scanning them.
MinMax bruteForce(const std::vector<float>& samples, std::int64_t binSize, std::int64_t start, std::int64_t end)
{
    const auto count = static_cast<std::int64_t>(samples.size());
    const std::int64_t from = std::max<std::int64_t>(start, 0) / binSize * binSize;
    const std::int64_t to = std::min(count, (end + binSize - 1) / binSize * binSize);
    if (start == end || (start <= 0 && end <= 0) || (start > 0 && start >= end) || from >= to) {
        return std::nullopt;
    }
    const auto [lo, hi] = std::minmax_element(samples.begin() + from, samples.begin() + to);
    return std::pair{*lo, *hi};
}

TEST(PeakPyramid, MinMaxOfAnyRangeIsThatOfItsWholeFinestBins)
{
    // GIVEN random samples whose last bin is short, and random ranges in and around them
    for (const std::int64_t binSize : {std::int64_t{1}, std::int64_t{16}, baseBin}) {
        const std::vector<float> samples = randomSamples(static_cast<std::size_t>(binSize * 300 + binSize / 2 + 1), 6);
        const auto count = static_cast<std::int64_t>(samples.size());
        const PeakPyramid pyramid = built(samples, binSize);
        std::mt19937 generator(7);
        std::uniform_int_distribution<std::int64_t> frame(-binSize * 3, count + binSize * 3);
        for (int trial = 0; trial < 3000; ++trial) {
            const std::int64_t start = frame(generator);
            const std::int64_t end = trial % 10 == 0 ? start + 1 : frame(generator);
            // THEN minMax gives what a scan of the samples gives
            ASSERT_EQ(pyramid.minMax(start, end), bruteForce(samples, binSize, start, end))
                << "bins of " << binSize << ", frames " << start << " to " << end;
        }
        EXPECT_EQ(pyramid.minMax(0, count), bruteForce(samples, binSize, 0, count));
    }
}

TEST(PeakPyramid, MinMaxOfNothingIsNone)
{
    const PeakPyramid pyramid = withFinestBins({-1, -2, -3}, {1, 2, 3});
    struct Row {
        std::int64_t start;
        std::int64_t end;
        MinMax expected;
    };
    const Row rows[] = {
        {100, 100, std::nullopt},
        {500, 300, std::nullopt},
        {-300, -1, std::nullopt},
        {-300, 0, std::nullopt},
        {768, 2000, std::nullopt},                // past the last bin
        {-1000, 1, std::pair{-1.0F, 1.0F}},       // a negative start counts as 0
        {300, 1'000'000, std::pair{-3.0F, 3.0F}}, // the end cut to the last bin
        {255, 257, std::pair{-2.0F, 2.0F}},       // widened to bins 0 and 1
    };
    for (const Row& row : rows) {
        EXPECT_EQ(pyramid.minMax(row.start, row.end), row.expected) << row.start << " to " << row.end;
    }
    EXPECT_EQ(PeakPyramid().minMax(0, 100), std::nullopt);
    EXPECT_EQ(withFinestBins({}, {}).minMax(0, 100), std::nullopt);
}

TEST(PeakPyramid, MinMaxReadsTheCoarsestBinsThatFitTheRange)
{
    // GIVEN a pyramid of 7 finest bins in which only the bins the read should take hold moderate
    // values: level 2 bin 0 (bins 0 to 3), level 1 bin 2 (bins 4 and 5) and level 0 bin 6; any
    // other bin read would show as ±100
    const auto far = [](std::size_t count) {
        return std::pair{std::vector<float>(count, -100), std::vector<float>(count, 100)};
    };
    auto [mins0, maxs0] = far(7);
    auto [mins1, maxs1] = far(4);
    auto [mins2, maxs2] = far(2);
    auto [mins3, maxs3] = far(1);
    mins2[0] = -3;
    maxs2[0] = 1;
    mins1[2] = -1;
    maxs1[2] = 2;
    mins0[6] = -2;
    maxs0[6] = 3;
    const PeakPyramid pyramid =
        PeakPyramid::fromLevels({Level{mins0, maxs0, {}, baseBin}, Level{mins1, maxs1, {}, 2 * baseBin},
                                 Level{mins2, maxs2, {}, 4 * baseBin}, Level{mins3, maxs3, {}, 8 * baseBin}});

    // WHEN the extremes of finest bins 0 to 6 are asked / THEN those three bins alone gave them
    EXPECT_EQ(pyramid.minMax(0, 7 * baseBin), std::pair(-3.0F, 3.0F));
    EXPECT_EQ(pyramid.minMax(4 * baseBin, 6 * baseBin), std::pair(-1.0F, 2.0F));
}

TEST(PeakPyramid, PerLevelAccessorsRefuseIndicesOutOfRange)
{
    const PeakPyramid pyramid = withFinestBins({-1, -2}, {1, 2});
    EXPECT_THROW(pyramid.binSize(2), std::out_of_range);
    EXPECT_THROW(pyramid.binCount(-1), std::out_of_range);
    EXPECT_THROW(pyramid.binMinMax(0, 2), std::out_of_range);
    EXPECT_THROW(pyramid.binRMS(0, 0), std::out_of_range);
    const auto spans = pyramid.withMinMax(0, [](std::span<const float> mins, std::span<const float> maxs) {
        return std::pair{std::vector<float>(mins.begin(), mins.end()), std::vector<float>(maxs.begin(), maxs.end())};
    });
    EXPECT_EQ(spans.first, (std::vector<float>{-1, -2}));
    EXPECT_EQ(spans.second, (std::vector<float>{1, 2}));
}

TEST(PeakPyramid, EqualityComparesValuesAndShortCircuitsOnSharedStorage)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // GIVEN two pyramids built apart from equal bins, one with a NaN, and a copy of it
    const PeakPyramid a = withFinestBins({-1, -2, -3}, {1, 2, 3});
    const PeakPyramid b = withFinestBins({-1, -2, -3}, {1, 2, 3});
    const PeakPyramid withNaN = withFinestBins({-1, nan, -3}, {1, 2, 3});
    const PeakPyramid copy = withNaN; // NOLINT(performance-unnecessary-copy-initialization)

    // THEN equal values are equal and hash alike; a NaN makes values unequal, except to a copy
    // sharing the same storage
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<PeakPyramid>{}(a), std::hash<PeakPyramid>{}(b));
    EXPECT_NE(withNaN, withFinestBins({-1, nan, -3}, {1, 2, 3}));
    EXPECT_EQ(withNaN, copy);
    EXPECT_NE(a, withFinestBins({-1, -2, -3}, {1, 2, 4}));
    EXPECT_NE(a, PeakPyramid(std::vector<float>{-1, -2, -3}, std::vector<float>{1, 2, 3}, {}, 2 * baseBin));
    EXPECT_NE(a, PeakPyramid(std::vector<float>{-1, -2, -3}, std::vector<float>{1, 2, 3}, {0, 0, 0}, baseBin));
    EXPECT_EQ(PeakPyramid(), PeakPyramid());
}

TEST(PeakPyramid, PlusAndMinusZeroAreOneValueForEqualityAndHashing)
{
    const PeakPyramid plus = withFinestBins({0.0F, -1}, {0.0F, 1});
    const PeakPyramid minus = withFinestBins({-0.0F, -1}, {-0.0F, 1});

    EXPECT_EQ(plus, minus);
    EXPECT_EQ(std::hash<PeakPyramid>{}(plus), std::hash<PeakPyramid>{}(minus));
    EXPECT_EQ(std::hash<Level>{}(plus.levels()[0]), std::hash<Level>{}(minus.levels()[0]));

    // AND pyramids that differ mostly hash apart, so that sets of them work
    std::unordered_set<PeakPyramid> set;
    for (int i = 0; i < 100; ++i) {
        set.insert(withFinestBins({static_cast<float>(-i)}, {static_cast<float>(i)}));
    }
    set.insert(plus);
    set.insert(minus);
    EXPECT_EQ(set.size(), 101U);
}

} // namespace
