#include <vEditorEngine/audio/SilenceDetector.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ve::SilenceDetector {

namespace {

struct Run {
    std::int64_t first;
    std::int64_t end; // exclusive
};

// A length in seconds as whole bins: at least one, rounded half away from zero, held within
// 64 bits.
std::int64_t binsOf(double seconds, double binDuration)
{
    const double quotient = seconds / binDuration;
    if (std::isnan(quotient) || quotient < 1) {
        return 1;
    }
    const double rounded = std::round(quotient);
    // 2^63 as a double: anything from there on, infinity included, is the largest count.
    if (rounded >= 9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(rounded));
}

} // namespace

std::vector<Segment> detect(std::span<const float> envelope, double binDuration, float threshold, double minimumSilence,
                            double minimumSound)
{
    if (envelope.empty() || !(binDuration > 0)) {
        return {};
    }
    const std::int64_t gapBins = binsOf(minimumSilence, binDuration);
    const std::int64_t soundBins = binsOf(minimumSound, binDuration);

    // Runs of sound, bridged as they are found: a run closer than gapBins quiet bins to the last
    // one kept extends it.
    std::vector<Run> runs;
    const auto count = static_cast<std::int64_t>(envelope.size());
    std::int64_t bin = 0;
    while (bin < count) {
        // A NaN is quiet: it is not at or above anything.
        if (!(envelope[static_cast<std::size_t>(bin)] >= threshold)) {
            ++bin;
            continue;
        }
        const std::int64_t first = bin;
        while (bin < count && envelope[static_cast<std::size_t>(bin)] >= threshold) {
            ++bin;
        }
        if (!runs.empty() && first - runs.back().end < gapBins) {
            runs.back().end = bin;
        } else {
            runs.push_back({first, bin});
        }
    }

    std::vector<Segment> segments;
    for (const Run& run : runs) {
        if (run.end - run.first >= soundBins) {
            segments.push_back(
                {static_cast<double>(run.first) * binDuration, static_cast<double>(run.end) * binDuration});
        }
    }
    return segments;
}

std::vector<Segment> detectInPyramid(const PeakPyramid& pyramid, double sampleRate, std::optional<float> threshold,
                                     double minimumSilence, double minimumSound)
{
    if (pyramid.levels().empty() || !(sampleRate > 0)) {
        return {};
    }
    const Level& finest = pyramid.levels().front();
    std::vector<float> envelope(finest.mins.size());
    float largest = 0;
    for (std::size_t i = 0; i < envelope.size(); ++i) {
        envelope[i] = std::max(std::fabs(finest.mins[i]), std::fabs(finest.maxs[i]));
        largest = std::max(largest, envelope[i]);
    }
    const double binDuration = static_cast<double>(finest.binSize) / sampleRate;
    const float level = threshold.value_or(automaticThreshold(largest, 0.1F, 0.01F));
    return detect(envelope, binDuration, level, minimumSilence, minimumSound);
}

float automaticThreshold(float peak, float fraction, float floor)
{
    return std::max(peak * fraction, floor);
}

} // namespace ve::SilenceDetector
