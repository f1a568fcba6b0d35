#include <vEditorEngine/audio/OnsetEnvelope.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace ve::OnsetEnvelope {

namespace {

// The finest level whose bins last nearest to `hop` seconds (the earlier on a tie).
std::size_t nearestLevel(const std::vector<Level>& levels, double sampleRate, double hop)
{
    std::size_t chosen = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double distance = std::abs(static_cast<double>(levels[i].binSize) / sampleRate - hop);
        if (distance < nearest) {
            nearest = distance;
            chosen = i;
        }
    }
    return chosen;
}

// A bin index from a position in bins, held within [0, lastBin] (NaN counts as 0).
std::int64_t heldBin(double bin, std::int64_t lastBin)
{
    if (!(bin > 0)) {
        return 0;
    }
    if (bin >= static_cast<double>(lastBin)) {
        return lastBin;
    }
    return static_cast<std::int64_t>(bin);
}

// One channel's bins over the clip's frames, folded into the lane by maximum. `value(k)` is the
// level of bin k.
template <class Value>
bool foldChannel(const TrackClip& clip, std::vector<float>& lane, double hop, double binDuration, std::int64_t first,
                 std::int64_t last, std::int64_t lastBin, Value value)
{
    const double start = clip.startTime;
    const double end = clip.startTime + clip.duration;
    bool wrote = false;
    for (std::int64_t j = first; j <= last; ++j) {
        const double frameStart = static_cast<double>(j) * hop;
        const double t0 = std::max(frameStart, start);
        const double t1 = std::min(frameStart + hop, end);
        if (!(t1 > t0)) {
            continue;
        }
        const std::int64_t lo = heldBin(std::floor((t0 - start + clip.sourceStart) / binDuration), lastBin);
        const double hiBin = std::ceil((t1 - start + clip.sourceStart) / binDuration) - 1;
        const std::int64_t hi = hiBin >= static_cast<double>(lastBin) ? lastBin
                                : hiBin > static_cast<double>(lo)     ? static_cast<std::int64_t>(hiBin)
                                                                      : lo;
        float level = 0;
        for (std::int64_t k = lo; k <= hi; ++k) {
            level = std::max(level, value(static_cast<std::size_t>(k)));
        }
        float& frame = lane[static_cast<std::size_t>(j)];
        frame = std::max(frame, level);
        wrote = true;
    }
    return wrote;
}

} // namespace

std::vector<float> envelope(const std::vector<Track>& tracks, double duration, double rate, std::stop_token stop)
{
    if (!(rate > 0) || !(duration > 0) || tracks.empty()) {
        return {};
    }
    const double frames = std::ceil(duration * rate);
    if (!(frames > 1) || !std::isfinite(frames)) {
        return {};
    }
    const auto count = static_cast<std::size_t>(frames);
    std::vector<float> total(count, 0.0F);
    std::vector<float> lane(count);
    bool used = false;
    for (const Track& track : tracks) {
        if (stop.stop_requested()) {
            return {};
        }
        std::fill(lane.begin(), lane.end(), 0.0F);
        bool wrote = false;
        for (const TrackClip& clip : track.clips) {
            wrote = accumulateClip(clip, lane, rate) || wrote;
        }
        if (!wrote) {
            continue;
        }
        const std::optional<std::vector<float>> strength = onsetStrength(lane);
        if (!strength) {
            continue;
        }
        for (std::size_t j = 0; j < count; ++j) {
            total[j] += (*strength)[j];
        }
        used = true;
    }
    if (!used) {
        return {};
    }
    return subtractLocalMean(total, rate);
}

bool accumulateClip(const TrackClip& clip, std::vector<float>& lane, double rate)
{
    const TrackModel& model = clip.model;
    if (!(model.sampleRate > 0) || !(clip.duration > 0) || model.pyramids.empty() || !(rate > 0) || lane.empty()) {
        return false;
    }
    const double hop = 1.0 / rate;
    const std::vector<Level>& firstLevels = model.pyramids.front().levels();
    if (firstLevels.empty()) {
        return false;
    }
    const std::size_t chosen = nearestLevel(firstLevels, model.sampleRate, hop);
    const double binDuration = static_cast<double>(firstLevels[chosen].binSize) / model.sampleRate;
    if (!(binDuration > 0)) {
        return false;
    }
    const double firstFrame = std::max(std::floor(rate * clip.startTime), 0.0);
    const double lastFrame =
        std::min(static_cast<double>(lane.size() - 1), std::ceil(rate * (clip.startTime + clip.duration)));
    if (!(lastFrame >= firstFrame)) {
        return false;
    }
    const auto first = static_cast<std::int64_t>(firstFrame);
    const auto last = static_cast<std::int64_t>(lastFrame);

    bool wrote = false;
    for (const PeakPyramid& pyramid : model.pyramids) {
        const std::vector<Level>& levels = pyramid.levels();
        if (levels.empty()) {
            continue;
        }
        const Level& level = levels[std::min(chosen, levels.size() - 1)];
        if (level.mins.empty()) {
            continue;
        }
        if (!levels.front().rms.empty()) {
            const std::vector<float>& rms = level.rms;
            if (rms.empty()) {
                continue;
            }
            const auto lastBin = static_cast<std::int64_t>(rms.size()) - 1;
            wrote = foldChannel(clip, lane, hop, binDuration, first, last, lastBin,
                                [&rms](std::size_t k) { return rms[k]; })
                    || wrote;
        } else {
            const auto lastBin = static_cast<std::int64_t>(std::min(level.mins.size(), level.maxs.size())) - 1;
            wrote = foldChannel(
                        clip, lane, hop, binDuration, first, last, lastBin,
                        [&level](std::size_t k) { return std::max(std::abs(level.mins[k]), std::abs(level.maxs[k])); })
                    || wrote;
        }
    }
    return wrote;
}

std::optional<std::vector<float>> onsetStrength(std::span<const float> levels)
{
    const std::size_t count = levels.size();
    if (count < 2) {
        return std::nullopt;
    }
    std::vector<float> rises(count);
    rises[0] = 0;
    float previous = std::log(1.0F + 1000.0F * std::max(levels[0], 0.0F));
    double sum = 0;
    for (std::size_t i = 1; i < count; ++i) {
        const float compressed = std::log(1.0F + 1000.0F * std::max(levels[i], 0.0F));
        const float rise = std::max(compressed - previous, 0.0F);
        rises[i] = rise;
        sum += rise;
        previous = compressed;
    }
    const auto mean = static_cast<float>(sum / static_cast<double>(count));
    if (!(mean > 0)) {
        return std::nullopt;
    }
    for (float& rise : rises) {
        rise /= mean;
    }
    return rises;
}

std::vector<float> subtractLocalMean(std::span<const float> values, double rate)
{
    const std::size_t count = values.size();
    if (count < 2) {
        return {values.begin(), values.end()};
    }
    // The window is held below twice the length: any wider one averages everything alike.
    const double scaled = 1.5 * rate;
    const auto widest = static_cast<double>(2 * count + 2);
    const std::int64_t window = !(scaled >= 4)    ? 3
                                : scaled < widest ? static_cast<std::int64_t>(scaled)
                                                  : static_cast<std::int64_t>(widest);
    const std::int64_t half = window / 2;
    std::vector<double> prefix(count + 1);
    prefix[0] = 0;
    for (std::size_t i = 0; i < count; ++i) {
        prefix[i + 1] = prefix[i] + static_cast<double>(values[i]);
    }
    const auto n = static_cast<std::int64_t>(count);
    std::vector<float> result(count);
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t lo = std::max<std::int64_t>(i - half, 0);
        const std::int64_t hi = std::min(i + half + 1, n);
        const double mean = (prefix[static_cast<std::size_t>(hi)] - prefix[static_cast<std::size_t>(lo)])
                            / static_cast<double>(hi - lo);
        const auto index = static_cast<std::size_t>(i);
        result[index] = static_cast<float>(std::max(static_cast<double>(values[index]) - mean, 0.0));
    }
    return result;
}

} // namespace ve::OnsetEnvelope
