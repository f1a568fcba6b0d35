#include <Quenda2/recognition/StereoContentDetector.h>

#include <Quenda2/model/internal/PlaneLoops.h>

#include <SystemKit/audio/AudioFile.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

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
        // The mean squares of left, right and left − right over the block.
        const planes::StereoMeanSquares means =
            planes::stereoMeanSquares(block.channel(0), block.channel(1), static_cast<std::size_t>(frames));
        const auto weight = static_cast<double>(frames);
        leftSum += static_cast<double>(means.left) * weight;
        rightSum += static_cast<double>(means.right) * weight;
        differenceSum += static_cast<double>(means.difference) * weight;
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
