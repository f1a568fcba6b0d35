#include <Quenda2/recognition/StereoContentDetector.h>

#include <SystemKit/audio/AudioFile.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quenda::StereoContentDetector {

namespace {

constexpr std::int64_t blockFrames = 65536;

// The mean of the squares in single precision, summed in independent lanes as a vector unit
// does, so that the compiler vectorises the loop without reordering a single running sum.
float meanSquare(const float* samples, std::int64_t count)
{
    constexpr std::size_t lanes = 16;
    std::array<float, lanes> sums{};
    const auto n = static_cast<std::size_t>(count);
    const std::size_t whole = n - n % lanes;
    for (std::size_t i = 0; i < whole; i += lanes) {
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            sums[lane] += samples[i + lane] * samples[i + lane];
        }
    }
    for (std::size_t i = whole; i < n; ++i) {
        sums[i - whole] += samples[i] * samples[i];
    }
    // Pairwise, so that equal lanes add up exactly.
    for (std::size_t width = lanes / 2; width > 0; width /= 2) {
        for (std::size_t lane = 0; lane < width; ++lane) {
            sums[lane] += sums[lane + width];
        }
    }
    return sums[0] / static_cast<float>(count);
}

void subtract(const float* left, const float* right, float* difference, std::int64_t count)
{
    for (std::int64_t i = 0; i < count; ++i) {
        difference[i] = left[i] - right[i];
    }
}

float rootMean(double sum, double frames)
{
    return static_cast<float>(std::sqrt(sum / frames));
}

FakeToMono measure(const sk::FileURL& file, float threshold)
{
    sk::audio::AudioFileReader reader(file.path());
    if (reader.channelCount() != 2 || reader.frameCount() <= 0) {
        return FakeToMono::none;
    }
    sk::audio::AudioBuffer block(2, blockFrames);
    std::vector<float> difference(blockFrames, 0.0F);
    if (reader.atEnd()) {
        return FakeToMono::none;
    }

    double leftSum = 0;
    double rightSum = 0;
    double differenceSum = 0;
    double total = 0;
    do {
        const std::int64_t frames = reader.read(block);
        if (frames == 0) {
            return FakeToMono::none;
        }
        const float* left = block.channel(0);
        const float* right = block.channel(1);
        const float leftMean = meanSquare(left, frames);
        subtract(left, right, difference.data(), frames);
        const float rightMean = meanSquare(right, frames);
        const float differenceMean = meanSquare(difference.data(), frames);
        const auto weight = static_cast<double>(frames);
        leftSum += static_cast<double>(leftMean) * weight;
        rightSum += static_cast<double>(rightMean) * weight;
        differenceSum += static_cast<double>(differenceMean) * weight;
        total += weight;
    } while (!reader.atEnd());

    if (total == 0) {
        return FakeToMono::none;
    }
    const float leftLevel = rootMean(leftSum, total);
    const float rightLevel = rootMean(rightSum, total);
    const bool leftSilent = leftLevel < threshold;
    const bool rightSilent = rightLevel < threshold;
    if (leftSilent && rightSilent) {
        return FakeToMono::none;
    }
    if (leftSilent) {
        return FakeToMono::hardPannedRight;
    }
    if (rightSilent) {
        return FakeToMono::hardPannedLeft;
    }
    return rootMean(differenceSum, total) < threshold ? FakeToMono::fakeStereo : FakeToMono::none;
}

} // namespace

FakeToMono detect(const sk::FileURL& file, float silenceThreshold)
{
    // Whatever cannot be judged counts as true stereo: the caller leaves such a file as it is.
    try {
        return measure(file, silenceThreshold);
    } catch (...) {
        return FakeToMono::none;
    }
}

} // namespace quenda::StereoContentDetector
