#include <vEditorEngine/waveform/ColumnReduction.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace ve::waveform {

namespace {

constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();

float finite(float value)
{
    return std::isfinite(value) ? value : 0.0F;
}

float peakOf(std::optional<std::pair<float, float>> range)
{
    return range ? std::max(-range->first, range->second) : 0.0F;
}

} // namespace

std::optional<std::int64_t> saturatingInteger(double value)
{
    if (std::isnan(value)) {
        return std::nullopt;
    }
    // 2^63 is the first double past the range.
    if (value >= 9223372036854775808.0) {
        return int64Max;
    }
    if (value <= -9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

std::optional<std::pair<float, float>> extremes(const PeakPyramid& pyramid, std::int64_t first, std::int64_t end)
{
    const std::vector<Level>& levels = pyramid.levels();
    if (first == end || levels.empty() || end < 1) {
        return std::nullopt;
    }
    const std::int64_t base = levels.front().binSize;
    const auto finestBins = static_cast<std::int64_t>(levels.front().mins.size());
    if (base <= 0 || finestBins == 0) {
        return std::nullopt;
    }
    first = std::max<std::int64_t>(first, 0);
    if (first >= end) {
        return std::nullopt;
    }
    const std::int64_t from = first / base;
    const std::int64_t to = std::min(end / base + (end % base != 0 ? 1 : 0), finestBins);
    if (from >= to) {
        return std::nullopt;
    }
    float lo = std::numeric_limits<float>::max();
    float hi = -std::numeric_limits<float>::max();
    const auto levelCount = static_cast<std::int64_t>(levels.size());
    for (std::int64_t position = from; position < to;) {
        std::int64_t k = 0;
        for (std::int64_t i = 1; i < levelCount && i < 62; ++i) {
            const std::int64_t span = std::int64_t{1} << i;
            if (position % span != 0 || span > to - position
                || position / span >= static_cast<std::int64_t>(levels[static_cast<std::size_t>(i)].mins.size())) {
                break;
            }
            k = i;
        }
        const Level& level = levels[static_cast<std::size_t>(k)];
        const auto index = static_cast<std::size_t>(position >> k);
        const std::int64_t span = std::int64_t{1} << k;
        if (k > 0 && !(std::isfinite(level.mins[index]) && std::isfinite(level.maxs[index]))) {
            // A coarse bin made from a damaged sample: read its finest bins one by one.
            const Level& finest = levels.front();
            for (std::int64_t bin = position; bin < position + span; ++bin) {
                lo = std::min(lo, finite(finest.mins[static_cast<std::size_t>(bin)]));
                hi = std::max(hi, finite(finest.maxs[static_cast<std::size_t>(bin)]));
            }
        } else {
            lo = std::min(lo, finite(level.mins[index]));
            hi = std::max(hi, finite(level.maxs[index]));
        }
        position += span;
    }
    return std::pair{lo, hi};
}

float windowPeak(const PeakPyramid& pyramid, std::int64_t first, std::int64_t count)
{
    if (count <= 0) {
        return 0;
    }
    std::int64_t end = 0;
    if (__builtin_add_overflow(first, count, &end)) {
        end = int64Max;
    }
    return peakOf(extremes(pyramid, first, end));
}

float filePeak(const PeakPyramid& pyramid)
{
    const std::vector<Level>& levels = pyramid.levels();
    if (levels.empty() || levels.back().mins.empty()) {
        return 0;
    }
    const auto scan = [](const Level& level, bool& damaged) {
        float lo = 0;
        float hi = 0;
        for (std::size_t i = 0; i < level.mins.size(); ++i) {
            damaged = damaged || !std::isfinite(level.mins[i]) || !std::isfinite(level.maxs[i]);
            lo = i == 0 ? finite(level.mins[i]) : std::min(lo, finite(level.mins[i]));
            hi = i == 0 ? finite(level.maxs[i]) : std::max(hi, finite(level.maxs[i]));
        }
        return std::max(-lo, hi);
    };
    bool damaged = false;
    const float coarse = scan(levels.back(), damaged);
    if (!damaged || levels.size() == 1) {
        return coarse;
    }
    // The coarsest bins carry a damaged sample: the finest level tells the rest.
    return scan(levels.front(), damaged);
}

float normalisingGain(float peak, float displayScale)
{
    const float scale = std::isfinite(displayScale) ? displayScale : 1.0F;
    if (!std::isfinite(peak) || peak <= 0) {
        return scale;
    }
    const float factor = 0.92F / peak;
    return scale * std::clamp(factor, 1.0F, 10.0F);
}

std::int64_t reduceColumns(const PeakPyramid& pyramid, std::int64_t firstColumn, std::int64_t count,
                           double samplesPerPixel, bool rms, WaveformColumn* out)
{
    const std::vector<Level>& levels = pyramid.levels();
    if (count <= 0 || levels.empty() || !(samplesPerPixel > 0) || !std::isfinite(samplesPerPixel)) {
        return 0;
    }
    const Level& level = levels[static_cast<std::size_t>(pyramid.levelIndex(samplesPerPixel))];
    const auto bins = static_cast<std::int64_t>(level.mins.size());
    if (bins == 0 || level.binSize <= 0) {
        return 0;
    }
    const bool withRMS = rms && !levels.front().rms.empty() && level.rms.size() == level.mins.size();
    const double perBin = samplesPerPixel / static_cast<double>(level.binSize);
    const float* mins = level.mins.data();
    const float* maxs = level.maxs.data();
    const float* squares = withRMS ? level.rms.data() : nullptr;
    std::int64_t written = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        std::int64_t column = 0;
        if (__builtin_add_overflow(firstColumn, i, &column)) {
            break;
        }
        WaveformColumn& target = out[i];
        if (column < 0) {
            // Before the file's first frame: silence.
            target = {};
            ++written;
            continue;
        }
        const std::int64_t lo = saturatingInteger(static_cast<double>(column) * perBin).value_or(int64Max);
        if (lo >= bins) {
            break;
        }
        const std::int64_t next = saturatingInteger((static_cast<double>(column) + 1.0) * perBin).value_or(int64Max);
        const std::int64_t hi = std::min(bins, std::max(next, lo + 1));
        float min = finite(mins[lo]);
        float max = finite(maxs[lo]);
        for (std::int64_t b = lo + 1; b < hi; ++b) {
            min = std::min(min, finite(mins[b]));
            max = std::max(max, finite(maxs[b]));
        }
        float value = 0;
        if (squares != nullptr) {
            double sum = 0;
            for (std::int64_t b = lo; b < hi; ++b) {
                const double r = finite(squares[b]);
                sum += r * r;
            }
            value = static_cast<float>(std::sqrt(sum / static_cast<double>(hi - lo)));
        }
        target = {min, max, value};
        ++written;
    }
    return written;
}

} // namespace ve::waveform
