/*
 * Turns the peak pyramids of a timeline into one onset curve. The clips of a track are folded by
 * maximum into a lane of frame levels; the lane is compressed by a logarithm, differenced into
 * rises and scaled to a mean of 1; the scaled lanes are summed and a moving mean is taken off the
 * sum. One lane buffer and one bin map serve all tracks in turn, so the lane has to be zeroed
 * before each track, while the map checks by itself whether it still fits. A track that writes no
 * frame or never rises adds nothing, and with no contributing track the curve is empty.
 */
#include <vEditorEngine/audio/OnsetEnvelope.h>

#include <SystemKit/audio/FloatVectors.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace ve::OnsetEnvelope {

namespace {

namespace vec = sk::audio::vectors;
using DoublePair = double __attribute__((vector_size(16)));

// The finest level whose bins last nearest to `hop` seconds (the earlier on a tie).
std::size_t nearestLevel(const std::vector<Level>& levels, double sampleRate, double hop)
{
    std::size_t chosen = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double distance = std::abs(static_cast<double>(levels[i].binSize) / sampleRate - hop);
        // At 48,000 Hz and a hop of 10 ms, bins of 256 samples (5.33 ms) are 4.67 ms off and bins
        // of 512 (10.67 ms) only 0.67 ms, so the 512 level wins. If each distance is NaN, index 0
        // stays chosen.
        if (distance < nearest) {
            nearest = distance;
            chosen = i;
        }
    }
    return chosen;
}

// ln(x) of four values at or above 1: the exponent split off and a polynomial for the mantissa,
// within about one ulp of the library's logf. Infinities and NaNs pass through.
inline __attribute__((always_inline)) vec::Floats naturalLog(vec::Floats x)
{
    using Words = vec::Words;
    const Words bits = reinterpret_cast<Words>(x);
    const Words exponentMask = {0xff, 0xff, 0xff, 0xff};
    Words exponent = ((bits >> 23) & exponentMask) - 126; // x = m · 2^e with m in [0.5, 1)
    const Words mantissaBits = {0x007fffff, 0x007fffff, 0x007fffff, 0x007fffff};
    const Words half = {0x3f000000, 0x3f000000, 0x3f000000, 0x3f000000};
    const vec::Floats m = reinterpret_cast<vec::Floats>((bits & mantissaBits) | half);
    // Below sqrt(1/2) the mantissa is doubled, so that the polynomial runs over [-0.29, 0.41].
    const Words low = m < vec::splat(0.707106781186547524F);
    // A true lane of `low` is all ones, that is -1: adding it lowers the exponent by one, and as a
    // mask it lets m through a second time below, giving r = 2m - 1. For x = 1, m is 0.5 and the
    // exponent 1; they become r = 0 and exponent 0, so silence compresses to exactly 0.
    exponent += low;
    const vec::Floats r = m - vec::splat(1) + reinterpret_cast<vec::Floats>(reinterpret_cast<Words>(m) & low);
    const vec::Floats z = r * r;
    vec::Floats y = vec::splat(7.0376836292E-2F);
    y = y * r - vec::splat(1.1514610310E-1F);
    y = y * r + vec::splat(1.1676998740E-1F);
    y = y * r - vec::splat(1.2420140846E-1F);
    y = y * r + vec::splat(1.4249322787E-1F);
    y = y * r - vec::splat(1.6668057665E-1F);
    y = y * r + vec::splat(2.0000714765E-1F);
    y = y * r - vec::splat(2.4999993993E-1F);
    y = y * r + vec::splat(3.3333331174E-1F);
    y = y * r * z;
    const vec::Floats e = __builtin_convertvector(exponent, vec::Floats);
    // ln 2 is applied in two parts, this small correction and 0.693359375 below. The larger part
    // has few significant bits, so its product with the exponent is exact, and the correction
    // joins the small terms first, where less of it is rounded away.
    y += vec::splat(-2.12194440E-4F) * e;
    y += vec::splat(-0.5F) * z;
    vec::Floats result = r + y;
    result += vec::splat(0.693359375F) * e;
    // False for +infinity and for NaN, so those lanes return x itself and not the number the bit
    // arithmetic made of them.
    const Words finite = x <= vec::splat(std::numeric_limits<float>::max());
    return finite ? result : x;
}

// ln(1 + 1000 × max(level, 0)), four levels at a time (a NaN level stays NaN).
inline __attribute__((always_inline)) vec::Floats compressedLevels(vec::Floats levels)
{
    const vec::Floats zero = vec::splat(0);
    // The comparison is false for a NaN, which therefore passes; other negative levels become 0,
    // so the logarithm gets an argument of at least 1, as it needs.
    const vec::Floats kept = levels < zero ? zero : levels;
    return naturalLog(vec::splat(1) + vec::splat(1000) * kept);
}

// Which bins of the chosen level each frame of a clip reads: frame first + i reads bins lo[i] to
// hi[i], or nothing when lo[i] is negative. Clips placed alike (the usual session: every file
// from 0 s, at one rate and length) share one map, and the channels of a clip always do.
struct BinMap {
    // The fields from here to lastBin are the key under which lo and hi were computed. Whatever
    // the loop in `prepare` reads has to be among them, or a map made for another clip would be
    // taken as fitting.
    double startTime = 0;
    double duration = 0;
    double sourceStart = 0;
    double binDuration = 0;
    double hop = 0;
    std::int64_t first = 0;
    std::int64_t last = -1;
    std::int64_t lastBin = -1;
    std::vector<std::int64_t> lo;
    std::vector<std::int64_t> hi;

    const BinMap& prepare(const TrackClip& clip, double frameHop, double bin, std::int64_t firstFrame,
                          std::int64_t lastFrame, std::int64_t lastBinIndex)
    {
        // A new map has empty vectors and so never matches. The doubles are compared exactly: the
        // slightest difference, or a NaN, costs only a recomputation.
        if (!lo.empty() && startTime == clip.startTime && duration == clip.duration && sourceStart == clip.sourceStart
            && binDuration == bin && hop == frameHop && first == firstFrame && last == lastFrame
            && lastBin == lastBinIndex) {
            return *this;
        }
        startTime = clip.startTime;
        duration = clip.duration;
        sourceStart = clip.sourceStart;
        binDuration = bin;
        hop = frameHop;
        first = firstFrame;
        last = lastFrame;
        lastBin = lastBinIndex;
        // Needs last at or after first, which `accumulate` checks before it calls.
        const auto frames = static_cast<std::size_t>(last - first + 1);
        lo.resize(frames);
        hi.resize(frames);
        const double end = startTime + duration;
        const auto finalBin = static_cast<double>(lastBin);
        for (std::size_t i = 0; i < frames; ++i) {
            // Each start is computed from the frame's index and not by adding hops up, so rounding
            // errors don't grow along the timeline.
            const double frameStart = static_cast<double>(first + static_cast<std::int64_t>(i)) * hop;
            const double t0 = std::max(frameStart, startTime);
            const double t1 = std::min(frameStart + hop, end);
            // The part of the frame inside the clip is empty, or a bound is NaN. hi[i] keeps
            // whatever it held, so readers must test lo[i] first.
            if (!(t1 > t0)) {
                lo[i] = -1;
                continue;
            }
            // Held within [0, lastBin] with hi at least lo; std::max(a, b) keeps a when b is NaN.
            const double loBin =
                std::min(std::max(0.0, std::floor((t0 - startTime + sourceStart) / binDuration)), finalBin);
            // The ceiling less one leaves out a bin that starts just where the frame ends. With
            // bins of 0.25 s and a clip read from 0 s, the frame from 0.5 to 1 s gives lo = 2 and
            // hi = 4 - 1 = 3; bin 4 starts at 1 s and belongs to the next frame.
            const double hiBin =
                std::min(std::max(loBin, std::ceil((t1 - startTime + sourceStart) / binDuration) - 1), finalBin);
            lo[i] = static_cast<std::int64_t>(loBin);
            hi[i] = static_cast<std::int64_t>(hiBin);
        }
        return *this;
    }
};

// One channel's bins folded into the lane by maximum; `value(k)` is the level of bin k.
template <class Value> bool foldChannel(const BinMap& map, std::vector<float>& lane, Value value)
{
    bool wrote = false;
    // Entry 0 of the map stands for lane frame `first`, so the pointer is moved there once.
    float* frames = lane.data() + map.first;
    for (std::size_t i = 0; i < map.lo.size(); ++i) {
        const std::int64_t lo = map.lo[i];
        if (lo < 0) {
            continue;
        }
        const std::int64_t hi = map.hi[i];
        // A frame mostly spans one or two bins.
        float level = std::max({0.0F, value(lo), value(hi)});
        // Both ends are already in `level`, so only the bins between them are left. As `level`
        // starts from 0 and a NaN loses each comparison, NaN bins are passed over.
        for (std::int64_t k = lo + 1; k < hi; ++k) {
            level = std::max(level, value(k));
        }
        frames[i] = std::max(frames[i], level);
        // A covered frame counts as written even if its level is 0.
        wrote = true;
    }
    return wrote;
}

// Folds each channel of the clip into the lane. The level and the frame range are settled once,
// from the first channel and the clip's placement, and then serve all channels.
bool accumulate(const TrackClip& clip, std::vector<float>& lane, double rate, BinMap& map)
{
    const TrackModel& model = clip.model;
    // The comparisons are negated so that a NaN rate or duration is refused too.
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
    // The range is rounded outwards and held within the lane. At 4 frames per second, a clip from
    // 0.5 s lasting 1 s gets frames 2 to 6; frame 6 starts at 1.5 s, where the clip ends, so the
    // map marks it as reading nothing.
    const double firstFrame = std::max(std::floor(rate * clip.startTime), 0.0);
    const double lastFrame =
        std::min(static_cast<double>(lane.size() - 1), std::ceil(rate * (clip.startTime + clip.duration)));
    // Refuses a clip that lies wholly before 0 or past the lane, and a NaN bound, before the casts
    // to integers.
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
        // The finest level decides whether the channel is read by RMS. If the chosen level then
        // has none, the channel is skipped, as peaks would put a different measure into its place.
        if (!levels.front().rms.empty()) {
            if (level.rms.empty()) {
                continue;
            }
            const float* rms = level.rms.data();
            const auto lastBin = static_cast<std::int64_t>(level.rms.size()) - 1;
            const BinMap& bins = map.prepare(clip, hop, binDuration, first, last, lastBin);
            // The fold stands left of the `||` so that it runs for every channel; the other way
            // round, the first success would skip the rest.
            wrote = foldChannel(bins, lane, [rms](std::int64_t k) { return rms[k]; }) || wrote;
        } else {
            const float* mins = level.mins.data();
            const float* maxs = level.maxs.data();
            // With no maxima this is -1, which makes each lo negative, so nothing is read.
            const auto lastBin = static_cast<std::int64_t>(std::min(level.mins.size(), level.maxs.size())) - 1;
            const BinMap& bins = map.prepare(clip, hop, binDuration, first, last, lastBin);
            wrote = foldChannel(bins, lane,
                                [mins, maxs](std::int64_t k) { return std::max(std::abs(mins[k]), std::abs(maxs[k])); })
                    || wrote;
        }
    }
    return wrote;
}

} // namespace

std::vector<float> envelope(const std::vector<Track>& tracks, double duration, double rate, std::stop_token stop)
{
    if (!(rate > 0) || !(duration > 0) || tracks.empty()) {
        return {};
    }
    // Rounded up so that a last partial frame is kept: 1.1 s at 4 frames per second makes 5
    // frames.
    const double frames = std::ceil(duration * rate);
    // A single frame has no step to measure, and an infinite count can't be allocated.
    if (!(frames > 1) || !std::isfinite(frames)) {
        return {};
    }
    const auto count = static_cast<std::size_t>(frames);
    std::vector<float> total(count, 0.0F);
    std::vector<float> lane(count);
    bool used = false;
    // Lives across the tracks, so clips placed alike in different tracks reuse the same bins.
    BinMap map;
    for (const Track& track : tracks) {
        // Checked once per track; what was summed so far is dropped, as a partial curve would look
        // like a finished one.
        if (stop.stop_requested()) {
            return {};
        }
        // The fold keeps the larger of old and new, so levels of the previous track would
        // otherwise show through.
        std::fill(lane.begin(), lane.end(), 0.0F);
        bool wrote = false;
        for (const TrackClip& clip : track.clips) {
            wrote = accumulate(clip, lane, rate, map) || wrote;
        }
        if (!wrote) {
            continue;
        }
        const std::optional<std::vector<float>> strength = onsetStrength(lane);
        if (!strength) {
            continue;
        }
        for (std::size_t j = 0; j < count; ++j) {
            // Each strength has a mean of 1, so a quiet track weighs as much as a loud one in the
            // sum.
            total[j] += (*strength)[j];
        }
        used = true;
    }
    if (!used) {
        return {};
    }
    return subtractLocalMean(total, rate);
}

// Uses a map of its own and doesn't clear the lane, so several clips can be folded in by
// successive calls.
bool accumulateClip(const TrackClip& clip, std::vector<float>& lane, double rate)
{
    BinMap map;
    return accumulate(clip, lane, rate, map);
}

std::optional<std::vector<float>> onsetStrength(std::span<const float> levels)
{
    const std::size_t count = levels.size();
    if (count < 2) {
        return std::nullopt;
    }
    // The compressed levels first, every frame through the same logarithm (a constant lane must
    // stay constant), four at a time; the last few from a padded block.
    std::vector<float> compressed(count);
    std::size_t i = 0;
    // With 15 levels this loop takes 8, the next one 4, and the padded block the last 3.
    for (; i + 2 * vec::width <= count; i += 2 * vec::width) { // two polynomials in flight
        const vec::Floats a = compressedLevels(vec::load(levels.data() + i));
        const vec::Floats b = compressedLevels(vec::load(levels.data() + i + vec::width));
        vec::store(compressed.data() + i, a);
        vec::store(compressed.data() + i + vec::width, b);
    }
    for (; i + vec::width <= count; i += vec::width) {
        vec::store(compressed.data() + i, compressedLevels(vec::load(levels.data() + i)));
    }
    if (i < count) {
        float block[vec::width] = {0, 0, 0, 0};
        std::copy(levels.begin() + static_cast<std::ptrdiff_t>(i), levels.end(), block);
        const vec::Floats tail = compressedLevels(vec::load(block));
        // Only the real levels are copied back; the results for the padding are left behind.
        for (std::size_t k = 0; i + k < count; ++k) {
            compressed[i + k] = tail[k];
        }
    }

    // The rises, and their sum in double precision.
    std::vector<float> rises(count);
    // Frame 0 has no predecessor and so no rise, but it still counts in the mean.
    rises[0] = 0;
    const vec::Floats zero = vec::splat(0);
    DoublePair sums0 = {0, 0};
    DoublePair sums1 = {0, 0};
    // Starts at 1 so that the load from i - 1 stays inside the array.
    i = 1;
    for (; i + vec::width <= count; i += vec::width) {
        const vec::Floats rise = vec::load(compressed.data() + i) - vec::load(compressed.data() + i - 1);
        // A fall becomes 0, while a NaN stays and reaches the sum, as it does in the scalar loop
        // below.
        const vec::Floats kept = rise < zero ? zero : rise;
        vec::store(rises.data() + i, kept);
        sums0 += DoublePair{kept[0], kept[1]};
        sums1 += DoublePair{kept[2], kept[3]};
    }
    double sum = (sums0[0] + sums0[1]) + (sums1[0] + sums1[1]);
    for (; i < count; ++i) {
        rises[i] = std::max(compressed[i] - compressed[i - 1], 0.0F);
        sum += rises[i];
    }
    const auto mean = static_cast<float>(sum / static_cast<double>(count));
    // Not above 0 when nothing rises, and also refused when a NaN got into the sum. Otherwise
    // rises of 0, 2, 0, 6 have a mean of 2 and come out as 0, 1, 0, 3.
    if (!(mean > 0)) {
        return std::nullopt;
    }
    const vec::Floats divisor = vec::splat(mean);
    i = 0;
    for (; i + vec::width <= count; i += vec::width) {
        vec::store(rises.data() + i, vec::load(rises.data() + i) / divisor);
    }
    for (; i < count; ++i) {
        rises[i] /= mean;
    }
    return rises;
}

// Running sums make the mean of a window one subtraction and one division, whatever its width.
std::vector<float> subtractLocalMean(std::span<const float> values, double rate)
{
    const std::size_t count = values.size();
    if (count < 2) {
        return {values.begin(), values.end()};
    }
    // The window is held below twice the length: any wider one averages everything alike.
    const double scaled = 1.5 * rate;
    const auto widest = static_cast<double>(2 * count + 2);
    // At 100 frames per second the window is 150, so half is 75 and an inner frame is averaged
    // over 151 frames, itself included. A low or NaN rate falls to 3, one neighbour on each side.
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
        // At the ends the window is cut and the sum divided by the frames really in it: with half
        // = 75, frame 0 is averaged over frames 0 to 75, which are 76.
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
