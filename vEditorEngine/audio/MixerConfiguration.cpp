#include <vEditorEngine/audio/MixerConfiguration.h>

#include <algorithm>
#include <cmath>

namespace ve {

namespace {

// A NaN falls to the lower bound, as the smallest setting is the safe one.
double clampedSeconds(double value, double low, double high)
{
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

} // namespace

MixerConfiguration MixerConfiguration::clamped(double sampleRate) const
{
    MixerConfiguration result;
    result.outputSampleRate = sampleRate;
    result.channelCount = std::clamp<std::int64_t>(channelCount, 1, 8);
    result.ringBufferDuration = clampedSeconds(ringBufferDuration, 0.1, 10);
    result.prefetchChunkFrames = std::clamp<std::int64_t>(prefetchChunkFrames, 256, 262144);
    result.maxTracks = std::clamp<std::int64_t>(maxTracks, 1, trackLimit);
    return result;
}

double MixerConfiguration::effectiveRingDuration(double sampleRate) const
{
    // In doubles: the counts are powers of two and whole numbers, exact far beyond any real ring.
    const auto channels = static_cast<double>(std::max<std::int64_t>(channelCount, 1));
    const double samples = std::max(2.0, channels * std::round(ringBufferDuration * sampleRate));
    double ringSlots = 1;
    while (ringSlots < samples) {
        ringSlots *= 2;
    }
    return ringSlots / channels / sampleRate;
}

} // namespace ve
