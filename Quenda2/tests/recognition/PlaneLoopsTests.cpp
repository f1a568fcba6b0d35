// The vector loops of the channel passes against the plain arithmetic they stand for.

#include <Quenda2/recognition/internal/PlaneLoops.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

namespace planes = quenda::planes;

// Counts below, at and across the width of one pass and its tail.
constexpr std::size_t counts[] = {0, 1, 3, 4, 5, 15, 16, 17, 33, 1001};

std::vector<float> wave(std::size_t count, float scale)
{
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = scale * std::sin(static_cast<float>(i) * 0.37F);
    }
    return samples;
}

TEST(PlaneLoops, AddAndSubtractSampleBySample)
{
    for (const std::size_t count : counts) {
        const auto a = wave(count, 0.5F);
        const auto b = wave(count, -0.25F);
        auto sum = a;
        std::vector<float> difference(count, 7.0F);

        planes::add(sum.data(), b.data(), count);
        planes::subtract(a.data(), b.data(), difference.data(), count);

        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(sum[i], a[i] + b[i]) << count << " " << i;
            ASSERT_EQ(difference[i], a[i] - b[i]) << count << " " << i;
        }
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
        samples[count / 2] = count > 1 ? std::numeric_limits<float>::quiet_NaN() : samples[count / 2];
        EXPECT_EQ(planes::maxMagnitude(samples.data(), count), 0.75F) << count;
    }
}

} // namespace
