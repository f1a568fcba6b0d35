// The vector loops of the channel passes against the plain arithmetic they stand for.

#include <Quenda2/model/internal/PlaneLoops.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

namespace planes = quenda::planes;

// Counts below, at and across the width of one pass and its tail.
constexpr std::size_t counts[] = {0, 1, 3, 4, 5, 15, 16, 17, 33, 1001};

// A repeatable signal whose magnitude stays within that of `scale`; a negative scale flips the
// signs. Sample 0 is zero whatever the scale, so a count of 1 tests silence unless the caller
// overwrites it.
std::vector<float> wave(std::size_t count, float scale)
{
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = scale * std::sin(static_cast<float>(i) * 0.37F);
    }
    return samples;
}

TEST(PlaneLoops, AddSampleBySample)
{
    for (const std::size_t count : counts) {
        const auto a = wave(count, 0.5F);
        const auto b = wave(count, -0.25F);
        // The loop adds into its first argument, so it works on a copy and `a` keeps the values
        // needed for the expected sums.
        auto sum = a;

        planes::add(sum.data(), b.data(), count);

        for (std::size_t i = 0; i < count; ++i) {
            // Exact equality holds because each result is one float addition, which rounds alike
            // in a vector lane and in plain code.
            ASSERT_EQ(sum[i], a[i] + b[i]) << count << " " << i;
        }
    }
}

TEST(PlaneLoops, TheStereoMeanSquaresAreThoseOfEachPlaneAndTheDifference)
{
    // No samples must give zeros, not the NaN of 0 / 0, and the null pointers must not be read.
    const planes::StereoMeanSquares none = planes::stereoMeanSquares(nullptr, nullptr, 0);
    EXPECT_EQ(none.left, 0.0F);
    EXPECT_EQ(none.right, 0.0F);
    EXPECT_EQ(none.difference, 0.0F);
    for (const std::size_t count : counts) {
        if (count == 0) {
            continue;
        }
        const auto left = wave(count, 0.5F);
        const auto right = wave(count, -0.25F);
        std::vector<float> difference(count);
        for (std::size_t i = 0; i < count; ++i) {
            // Rounded to float before any squaring, as the combined pass must do to match exactly.
            // Sample 1 is about 0.181 on the left and -0.090 on the right, so the difference,
            // about 0.271, exceeds both.
            difference[i] = left[i] - right[i];
        }

        const planes::StereoMeanSquares means = planes::stereoMeanSquares(left.data(), right.data(), count);

        // the very values of three separate passes, not merely close ones
        EXPECT_EQ(means.left, planes::meanSquare(left.data(), count)) << count;
        EXPECT_EQ(means.right, planes::meanSquare(right.data(), count)) << count;
        EXPECT_EQ(means.difference, planes::meanSquare(difference.data(), count)) << count;
    }
}

TEST(PlaneLoops, TheMeanSquareIsThatOfTheSamples)
{
    EXPECT_EQ(planes::meanSquare(nullptr, 0), 0.0F);
    for (const std::size_t count : counts) {
        if (count == 0) {
            continue;
        }
        const auto samples = wave(count, 0.5F);
        // Summing in double keeps the reference's own rounding far below the tolerance of one part
        // in a million. For a count of 1 the sum is 0 and so is the tolerance, so the result must
        // be exactly 0.
        double sum = 0;
        for (const float sample : samples) {
            sum += static_cast<double>(sample) * sample;
        }
        EXPECT_NEAR(planes::meanSquare(samples.data(), count), sum / static_cast<double>(count),
                    1e-6 * sum / static_cast<double>(count))
            << count;
    }
    // a constant over one pass adds up exactly: its square, whatever its rounding
    for (const std::size_t count : {std::size_t{1}, std::size_t{2}, std::size_t{16}}) {
        const std::vector<float> constant(count, 0.0001F);
        EXPECT_EQ(planes::meanSquare(constant.data(), count), 0.0001F * 0.0001F) << count;
    }
}

TEST(PlaneLoops, TheLargestMagnitudeIgnoresNaN)
{
    EXPECT_EQ(planes::maxMagnitude(nullptr, 0), 0.0F);
    for (const std::size_t count : counts) {
        if (count == 0) {
            continue;
        }
        auto samples = wave(count, 0.5F);
        // the loudest sample is negative and sits at the end, a NaN in the middle
        samples.back() = -0.75F;
        // With one sample the middle is also the last, and a NaN would erase the -0.75 just
        // stored. With three, the NaN goes to index 1 and the peak stays at index 2.
        samples[count / 2] = count > 1 ? std::numeric_limits<float>::quiet_NaN() : samples[count / 2];
        EXPECT_EQ(planes::maxMagnitude(samples.data(), count), 0.75F) << count;
    }
}

TEST(PlaneLoops, TheLevelRaisesThePeakAndAddsTheSquares)
{
    for (const std::size_t count : counts) {
        auto samples = wave(count, 0.5F);
        if (count > 2) {
            // Beyond the 0.5 that bounds the wave, so a loop comparing signed values would miss
            // it.
            samples[1] = -0.625F; // the loudest is negative
        }
        // Nonzero starting values show that the call accumulates instead of overwriting. For a
        // count of 0 both must come back unchanged, as 1.5 and 0.0625.
        double expected = 1.5; // what the caller had summed before
        float loudest = 0.0625F;
        for (const float sample : samples) {
            // The square is formed in float and then widened. Squaring in double would differ by
            // more than the 1e-12 allowed below.
            expected += static_cast<double>(sample * sample);
            loudest = std::max(loudest, std::fabs(sample));
        }
        float peak = 0.0625F;
        double sumOfSquares = 1.5;

        planes::addLevel(samples.data(), count, peak, sumOfSquares);

        EXPECT_EQ(peak, loudest) << count;
        EXPECT_NEAR(sumOfSquares, expected, 1e-12) << count;
    }
    // a NaN is no level
    std::vector<float> withNaN(33, 0.25F);
    // Index 20 lies beyond the first 16 samples, with ordinary values on both sides, so the peak
    // must survive samples read before and after the NaN. The sum is left unchecked.
    withNaN[20] = std::numeric_limits<float>::quiet_NaN();
    float peak = 0;
    double ignored = 0;
    planes::addLevel(withNaN.data(), withNaN.size(), peak, ignored);
    EXPECT_EQ(peak, 0.25F);
}

TEST(PlaneLoops, ScaleMultipliesEverySample)
{
    for (const std::size_t count : counts) {
        const auto samples = wave(count, 0.5F);
        auto scaled = samples;
        planes::scale(scaled.data(), count, 1.25F);
        for (std::size_t i = 0; i < count; ++i) {
            // One float multiplication per sample rounds the same way in both forms, so no
            // tolerance is needed.
            ASSERT_EQ(scaled[i], samples[i] * 1.25F) << count << " " << i;
        }
    }
}

} // namespace
