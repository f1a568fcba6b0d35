// Sound regions from level envelopes and from pyramids: thresholds, bridging, dropping, the
// minimum lengths as bins at the editor's rates, and the inputs that give nothing.

#include <vEditorEngine/audio/SilenceDetector.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace SilenceDetector = ve::SilenceDetector;
using Segment = SilenceDetector::Segment;
using Segments = std::vector<Segment>;

constexpr float nanSample = std::numeric_limits<float>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// An envelope from runs of (value, count).
std::vector<float> envelopeOf(std::initializer_list<std::pair<float, int>> runs)
{
    std::vector<float> envelope;
    for (const auto& [value, count] : runs) {
        envelope.insert(envelope.end(), static_cast<std::size_t>(count), value);
    }
    return envelope;
}

struct DetectRow {
    const char* name;
    std::vector<float> envelope;
    double binDuration;
    double minimumSilence; // with bins of 1 s, in bins
    double minimumSound;
    Segments expected;
};

TEST(SilenceDetector, DetectFindsSoundBridgesGapsThenDropsBursts)
{
    // Threshold 0.5 throughout; with bins of a second the minimum lengths are bin counts.
    const DetectRow rows[] = {
        {"all below the threshold", envelopeOf({{0.49F, 10}}), 1, 2, 2, {}},
        {"all at or above it", envelopeOf({{0.5F, 4}, {0.9F, 6}}), 1, 2, 2, {{0, 10}}},
        {"exactly the threshold is sound", envelopeOf({{0, 3}, {0.5F, 3}, {0, 3}}), 1, 2, 2, {{3, 6}}},
        {"a gap one bin short of the minimum silence is bridged",
         envelopeOf({{1, 3}, {0, 2}, {1, 3}}),
         1,
         3,
         2,
         {{0, 8}}},
        {"a gap of exactly the minimum silence is kept",
         envelopeOf({{1, 3}, {0, 3}, {1, 3}}),
         1,
         3,
         2,
         {{0, 3}, {6, 9}}},
        {"a burst shorter than the minimum sound is dropped",
         envelopeOf({{1, 3}, {0, 5}, {1, 2}, {0, 5}}),
         1,
         3,
         3,
         {{0, 3}}},
        {"bridging comes first: close bursts merge into a run long enough",
         envelopeOf({{0, 4}, {1, 1}, {0, 1}, {1, 1}, {0, 1}, {1, 1}, {0, 4}}),
         1,
         2,
         4,
         {{4, 9}}},
        {"minimum lengths of 0 are one bin: nothing bridged, nothing dropped",
         envelopeOf({{1, 1}, {0, 1}, {1, 1}}),
         1,
         0,
         0,
         {{0, 1}, {2, 3}}},
        {"a run open at the end ends with the envelope", envelopeOf({{0, 2}, {1, 3}}), 0.5, 0, 0, {{1, 2.5}}},
        {"a NaN is quiet", envelopeOf({{1, 2}, {nanSample, 2}, {1, 2}}), 1, 1, 1, {{0, 2}, {4, 6}}},
        {"an empty envelope", {}, 1, 1, 1, {}},
        {"bins of no duration", envelopeOf({{1, 5}}), 0, 1, 1, {}},
        {"bins of negative duration", envelopeOf({{1, 5}}), -1, 1, 1, {}},
        {"bins of NaN duration", envelopeOf({{1, 5}}), std::nan(""), 1, 1, {}},
        {"an endless minimum silence bridges every gap",
         envelopeOf({{0, 1}, {1, 1}, {0, 50}, {1, 1}, {0, 1}}),
         1,
         infinity,
         1,
         {{1, 53}}},
        {"an endless minimum sound drops every run", envelopeOf({{1, 10}}), 1, 1, infinity, {}},
        {"a NaN minimum counts as 0",
         envelopeOf({{1, 1}, {0, 1}, {1, 1}}),
         1,
         std::nan(""),
         std::nan(""),
         {{0, 1}, {2, 3}}},
        {"lengths round half away from zero",
         envelopeOf({{1, 2}, {0, 2}, {1, 2}, {0, 3}, {1, 3}}),
         1,
         2.5,
         2.5,
         {{0, 6}, {9, 12}}},
    };
    for (const DetectRow& row : rows) {
        EXPECT_EQ(SilenceDetector::detect(row.envelope, row.binDuration, 0.5F, row.minimumSilence, row.minimumSound),
                  row.expected)
            << row.name;
    }
}

struct RateRow {
    double sampleRate;
    int gapBins;
    int soundBins;
};

TEST(SilenceDetector, TheEditorsMinimumLengthsAreTheseBinCountsAtItsRates)
{
    // GIVEN bins of 256 frames, a minimum silence of 0.5 s and a minimum sound of 0.3 s
    for (const RateRow& row : {RateRow{44100, 86, 52}, RateRow{48000, 94, 56}, RateRow{96000, 188, 113}}) {
        SCOPED_TRACE(row.sampleRate);
        const double bin = 256 / row.sampleRate;
        const auto detect = [&](const std::vector<float>& envelope) {
            return SilenceDetector::detect(envelope, bin, 0.5F, 0.5, 0.3);
        };
        const int g = row.gapBins;
        const int s = row.soundBins;

        // THEN a gap of g − 1 quiet bins is bridged and one of g is not
        EXPECT_EQ(detect(envelopeOf({{1, s}, {0, g - 1}, {1, s}})).size(), 1U);
        EXPECT_EQ(detect(envelopeOf({{1, s}, {0, g}, {1, s}})).size(), 2U);
        // AND a run of s bins is kept and one of s − 1 dropped
        EXPECT_EQ(detect(envelopeOf({{0, 3}, {1, s}, {0, 3}})), (Segments{{3 * bin, (3 + s) * bin}}));
        EXPECT_TRUE(detect(envelopeOf({{0, 3}, {1, s - 1}, {0, 3}})).empty());
    }
}

// A pyramid whose finest bins have these extremes.
ve::PeakPyramid pyramidOf(std::vector<float> mins, std::vector<float> maxs)
{
    return ve::PeakPyramid(std::move(mins), std::move(maxs), {}, 256);
}

TEST(SilenceDetector, DetectInPyramidReadsTheLargerMagnitudeOfEachFinestBin)
{
    // GIVEN bins whose loudest side is sometimes the negative one, at 25,600 Hz (0.01 s a bin)
    const ve::PeakPyramid pyramid = pyramidOf({-0.05F, -0.8F, -0.1F, -0.02F, 0.0F}, {0.05F, 0.1F, 0.7F, 0.02F, 0.0F});

    // WHEN no threshold is given / THEN it is a tenth of the loudest bin (0.08): bins 1 and 2
    EXPECT_EQ(SilenceDetector::detectInPyramid(pyramid, 25600, std::nullopt, 0, 0), (Segments{{0.01, 0.03}}));
    // AND a given threshold is used as it is
    EXPECT_EQ(SilenceDetector::detectInPyramid(pyramid, 25600, 0.05F, 0, 0), (Segments{{0, 0.03}}));
    EXPECT_EQ(SilenceDetector::detectInPyramid(pyramid, 25600, 0.02F, 0, 0), (Segments{{0, 0.04}}));
}

TEST(SilenceDetector, QuietAudioGetsTheThresholdsFloor)
{
    // GIVEN audio whose loudest bin is 0.05: a tenth of it would be 0.005
    const ve::PeakPyramid pyramid = pyramidOf({0, -0.009F, -0.01F, 0}, {0.05F, 0.009F, 0.01F, 0});

    // THEN the automatic threshold is the floor, 0.01: bin 1 is quiet, bin 2 is sound
    EXPECT_EQ(SilenceDetector::detectInPyramid(pyramid, 25600, std::nullopt, 0, 0),
              (Segments{{0, 0.01}, {0.02, 0.03}}));
    EXPECT_EQ(SilenceDetector::automaticThreshold(0.05F, 0.1F, 0.01F), 0.01F);
    EXPECT_EQ(SilenceDetector::automaticThreshold(0.8F, 0.1F, 0.01F), 0.8F * 0.1F);
}

TEST(SilenceDetector, PyramidsAndRatesThatGiveNothing)
{
    const ve::PeakPyramid loud = pyramidOf({-1, -1}, {1, 1});
    EXPECT_TRUE(SilenceDetector::detectInPyramid(ve::PeakPyramid(), 44100, std::nullopt, 0.5, 0.3).empty());
    EXPECT_TRUE(SilenceDetector::detectInPyramid(pyramidOf({}, {}), 44100, std::nullopt, 0.5, 0.3).empty());
    EXPECT_TRUE(SilenceDetector::detectInPyramid(loud, 0, std::nullopt, 0, 0).empty());
    EXPECT_TRUE(SilenceDetector::detectInPyramid(loud, -44100, std::nullopt, 0, 0).empty());
    EXPECT_TRUE(SilenceDetector::detectInPyramid(loud, std::nan(""), std::nullopt, 0, 0).empty());
    EXPECT_EQ(SilenceDetector::detectInPyramid(loud, 256, std::nullopt, 0, 0), (Segments{{0, 2}}));
}

TEST(SilenceDetector, SegmentsCompareBothEndsAndMeasureTheirSpan)
{
    EXPECT_EQ((Segment{1.5, 4}), (Segment{1.5, 4}));
    EXPECT_NE((Segment{1.5, 4}), (Segment{1.5, 4.5}));
    EXPECT_NE((Segment{1, 4}), (Segment{1.5, 4}));
    EXPECT_EQ((Segment{1.5, 4}).duration(), 2.5);
}

} // namespace
