#include <Quenda2/recognition/StereoContentDetector.h>

#include <Quenda2/recognition/internal/PlaneLoops.h>

#include <SystemKit/audio/AudioFile.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quenda::StereoContentDetector {

namespace {

constexpr std::int64_t blockFrames = 65536;

// A level over the whole file: worked out in double precision, compared in single.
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
        const auto count = static_cast<std::size_t>(frames);
        const float leftMean = planes::meanSquare(left, count);
        planes::subtract(left, right, difference.data(), count);
        const float rightMean = planes::meanSquare(right, count);
        const float differenceMean = planes::meanSquare(difference.data(), count);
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
