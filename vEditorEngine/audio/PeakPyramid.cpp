/*
 * Summarises a stream of samples as minima, maxima and, if asked, RMS, in bins whose size doubles
 * from level to level, and answers range queries from them. The builder cuts what is appended into
 * bins of the base size, holding an unfinished bin between calls, and `finish` hands the finest
 * arrays to the pyramid's constructor, which stacks coarser levels until one bin is left. The
 * levels and their hash are set up together in one storage block, which the queries then read.
 * `minMax` relies on bin i of level k covering 2^k finest bins.
 */
#include <vEditorEngine/audio/PeakPyramid.h>

#include <vEditorEngine/internal/Hashing.h>

#include <SystemKit/audio/FloatVectors.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace ve {

namespace vec = sk::audio::vectors;

namespace {

// Start value of the search in `minMax`: any finite minimum or maximum replaces it.
constexpr float largestFloat = std::numeric_limits<float>::max();

std::size_t hashFloats(const std::vector<float>& values)
{
    // Starting from the length lets the number of values count as well as the values.
    std::size_t seed = values.size();
    for (const float value : values) {
        internal::combine(seed, internal::hashFloat(value));
    }
    return seed;
}

// Pairs of the level below combined: element i from 2i and 2i + 1, an odd last bin carried up.
Level coarser(const Level& below)
{
    const std::size_t n = below.mins.size();
    const std::size_t pairs = n / 2;
    Level level;
    // The nominal size: the last bin may cover fewer samples. Five bins below become three here,
    // from bins 0 and 1, bins 2 and 3, and bin 4 alone.
    level.binSize = below.binSize * 2;
    level.mins.resize(pairs + n % 2);
    level.maxs.resize(pairs + n % 2);
    for (std::size_t i = 0; i < pairs; ++i) {
        level.mins[i] = std::min(below.mins[2 * i], below.mins[2 * i + 1]);
        level.maxs[i] = std::max(below.maxs[2 * i], below.maxs[2 * i + 1]);
    }
    if (n % 2 != 0) {
        level.mins[pairs] = below.mins[n - 1];
        level.maxs[pairs] = below.maxs[n - 1];
    }
    if (!below.rms.empty()) {
        level.rms.resize(pairs + n % 2);
        for (std::size_t i = 0; i < pairs; ++i) {
            const float a = below.rms[2 * i];
            const float b = below.rms[2 * i + 1];
            // Squares are averaged, not the RMS values themselves: 0.1 and 0.7 give the root of
            // 0.25, which is 0.5, where a plain average would give 0.4.
            level.rms[i] = std::sqrt((a * a + b * b) * 0.5F);
        }
        if (n % 2 != 0) {
            level.rms[pairs] = below.rms[n - 1];
        }
    }
    return level;
}

} // namespace

std::size_t Level::hash() const
{
    std::size_t seed = 0;
    internal::combine(seed, hashFloats(mins));
    internal::combine(seed, hashFloats(maxs));
    internal::combine(seed, hashFloats(rms));
    internal::combine(seed, std::hash<std::int64_t>{}(binSize));
    return seed;
}

PeakPyramid::PeakPyramid() : PeakPyramid(std::vector<Level>{}, true) {}

// The unnamed bool is never read; it only picks this constructor. The other constructors here and
// `fromLevels` end in it, so the hash is computed for their levels too.
PeakPyramid::PeakPyramid(std::vector<Level> levels, bool)
{
    auto storage = std::make_shared<Storage>();
    storage->levels = std::move(levels);
    std::size_t seed = storage->levels.size();
    for (const Level& level : storage->levels) {
        internal::combine(seed, level.hash());
    }
    storage->hash = seed;
    storage_ = std::move(storage);
}

PeakPyramid::PeakPyramid(std::vector<float> mins, std::vector<float> maxs, std::vector<float> rms,
                         std::int64_t baseBinSize)
    : PeakPyramid(
        [&] {
            // Checked before any level is made, since `coarser` indexes all arrays by the length
            // of mins.
            if (mins.size() != maxs.size() || (!rms.empty() && rms.size() != mins.size())) {
                throw std::invalid_argument("PeakPyramid: the finest arrays differ in length");
            }
            std::vector<Level> levels;
            levels.push_back(Level{std::move(mins), std::move(maxs), std::move(rms), baseBinSize});
            // Five finest bins give levels of 5, 3, 2 and 1 bins. Empty arrays still leave one
            // level, without bins.
            while (levels.back().mins.size() >= 2) {
                Level next = coarser(levels.back());
                levels.push_back(std::move(next));
            }
            return levels;
        }(),
        true)
{
}

// Takes the levels as they are and adds none. For `minMax` to hold, each must have bins twice as
// wide as the one before.
PeakPyramid PeakPyramid::fromLevels(std::vector<Level> levels)
{
    return PeakPyramid(std::move(levels), true);
}

const Level& PeakPyramid::levelAt(std::int64_t level) const
{
    const std::vector<Level>& all = storage_->levels;
    if (level < 0 || static_cast<std::size_t>(level) >= all.size()) {
        throw std::out_of_range("PeakPyramid: no level " + std::to_string(level));
    }
    return all[static_cast<std::size_t>(level)];
}

std::int64_t PeakPyramid::levelIndex(double samplesPerPixel) const
{
    const std::vector<Level>& all = storage_->levels;
    assert(!all.empty());
    const double base = static_cast<double>(all.front().binSize);
    // Also true for a NaN, which gets the finest level.
    if (!(samplesPerPixel > base)) {
        return 0;
    }
    // Rounded down, so a bin is no wider than a pixel: with a base of 256 and 1,500 samples per
    // pixel, log2(5.86) is 2.55, which gives level 2 with bins of 1,024.
    const double k = std::floor(std::log2(samplesPerPixel / base));
    const auto last = static_cast<std::int64_t>(all.size()) - 1;
    // Tested while still a double, so that an infinite k never reaches the cast.
    if (!(k < static_cast<double>(last))) {
        return last;
    }
    return std::max<std::int64_t>(static_cast<std::int64_t>(k), 0);
}

// Walks from the first finest bin to the end, each time taking the widest bin that starts here and
// doesn't pass the end. The range is widened to whole finest bins, so samples just outside it can
// count.
std::optional<std::pair<float, float>> PeakPyramid::minMax(std::int64_t startFrame, std::int64_t endFrame) const
{
    const std::vector<Level>& all = storage_->levels;
    if (startFrame == endFrame || all.empty()) {
        return std::nullopt;
    }
    const std::int64_t base = all.front().binSize;
    const auto finestBins = static_cast<std::int64_t>(all.front().mins.size());
    if (base <= 0 || finestBins == 0 || (startFrame <= 0 && endFrame <= 0)
        || (startFrame > 0 && startFrame >= endFrame)) {
        return std::nullopt;
    }
    const std::int64_t first = std::max<std::int64_t>(startFrame, 0) / base;
    // Rounds up without adding to endFrame, which could overflow. With a base of 256, frames 300
    // to 1,000 give first = 1 and endBin = 4, that is frames 256 to 1,023.
    const std::int64_t endBin = std::min(endFrame / base + (endFrame % base != 0 ? 1 : 0), finestBins);
    if (first >= endBin) {
        return std::nullopt;
    }
    std::int64_t pos = first;
    float lo = largestFloat;
    float hi = -largestFloat;
    const auto levelCount = static_cast<std::int64_t>(all.size());
    while (true) {
        std::int64_t k = 0;
        // Finest bins 3 to 11 take three reads: bin 3 alone, then 4 to 7 and 8 to 11 from level 2.
        // The search stops at the first level that doesn't fit, as a wider span would be
        // misaligned or too long as well.
        for (std::int64_t i = 1; i < levelCount; ++i) {
            const std::int64_t span = std::int64_t{1} << i;
            if (pos % span != 0 || pos + span > endBin
                || pos / span >= static_cast<std::int64_t>(all[static_cast<std::size_t>(i)].mins.size())) {
                break;
            }
            k = i;
        }
        const Level& level = all[static_cast<std::size_t>(k)];
        const auto index = static_cast<std::size_t>(pos >> k);
        lo = std::min(lo, level.mins[index]);
        hi = std::max(hi, level.maxs[index]);
        // Moves on by at least one bin and never past endBin, so the loop ends exactly there.
        pos += std::int64_t{1} << k;
        if (pos >= endBin) {
            return std::pair{lo, hi};
        }
    }
}

std::int64_t PeakPyramid::binSize(std::int64_t level) const
{
    return levelAt(level).binSize;
}

std::int64_t PeakPyramid::binCount(std::int64_t level) const
{
    return static_cast<std::int64_t>(levelAt(level).mins.size());
}

std::pair<float, float> PeakPyramid::binMinMax(std::int64_t level, std::int64_t bin) const
{
    const Level& at = levelAt(level);
    // A negative bin becomes a huge index in the cast, so `at` throws for it as for one past the
    // end.
    return {at.mins.at(static_cast<std::size_t>(bin)), at.maxs.at(static_cast<std::size_t>(bin))};
}

float PeakPyramid::binRMS(std::int64_t level, std::int64_t bin) const
{
    // Throws for any bin when the level has no RMS, so ask `hasRMS` first.
    return levelAt(level).rms.at(static_cast<std::size_t>(bin));
}

bool PeakPyramid::hasRMS() const
{
    const std::vector<Level>& all = storage_->levels;
    return !all.empty() && !all.front().rms.empty();
}

VDSPPyramidBuilder::VDSPPyramidBuilder(std::int64_t baseBinSize, bool computesRMS)
    : baseBinSize_(baseBinSize)
    , computesRMS_(computesRMS)
{
    if (baseBinSize < 1) {
        throw std::invalid_argument("VDSPPyramidBuilder: a base bin size below 1");
    }
    // Between calls of `append` the remainder holds fewer than baseBinSize samples, so this room
    // is enough for good.
    remainder_.reserve(static_cast<std::size_t>(baseBinSize));
}

void VDSPPyramidBuilder::reserve(std::int64_t bins)
{
    if (bins <= 0) {
        return;
    }
    mins_.reserve(static_cast<std::size_t>(bins));
    maxs_.reserve(static_cast<std::size_t>(bins));
    if (computesRMS_) {
        rms_.reserve(static_cast<std::size_t>(bins));
    }
}

// Needs at least one sample, as it reads the first and divides by the count. `append` passes whole
// bins, `finish` a remainder that isn't empty.
void VDSPPyramidBuilder::summarise(const float* samples, std::int64_t count)
{
    // Four lanes at a time, then the rest one by one; the lanes meet at the end.
    vec::Floats low = vec::splat(samples[0]);
    vec::Floats high = low;
    vec::Floats squares = vec::splat(0.0F);
    std::int64_t i = 0;
    constexpr auto width = static_cast<std::int64_t>(vec::width);
    for (; i + width <= count; i += width) {
        const vec::Floats v = vec::load(samples + i);
        low = v < low ? v : low;
        high = v > high ? v : high;
        squares += v * v;
    }
    float lo = std::min({low[0], low[1], low[2], low[3]});
    float hi = std::max({high[0], high[1], high[2], high[3]});
    float sum = (squares[0] + squares[1]) + (squares[2] + squares[3]);
    for (; i < count; ++i) {
        const float v = samples[i];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v * v;
    }
    mins_.push_back(lo);
    maxs_.push_back(hi);
    if (computesRMS_) {
        // Divides by the samples really given, so a short last bin isn't diluted.
        rms_.push_back(std::sqrt(sum / static_cast<float>(count)));
    }
}

// Bins fall at the same places however the stream is split into calls. With a base of 256 and 100
// samples held, 500 more complete one bin with 156, fill another with 256 and leave 88 held.
void VDSPPyramidBuilder::append(const float* samples, std::int64_t count)
{
    if (samples == nullptr || count <= 0) {
        return;
    }
    std::int64_t offset = 0;
    if (const auto held = static_cast<std::int64_t>(remainder_.size()); held > 0) {
        const std::int64_t need = baseBinSize_ - held;
        // Still too few for a bin. With exactly `need` samples the bin is completed and nothing
        // stays behind.
        if (count < need) {
            remainder_.insert(remainder_.end(), samples, samples + count);
            return;
        }
        remainder_.insert(remainder_.end(), samples, samples + need);
        summarise(remainder_.data(), baseBinSize_);
        remainder_.clear();
        offset = need;
    }
    for (; offset + baseBinSize_ <= count; offset += baseBinSize_) {
        summarise(samples + offset, baseBinSize_);
    }
    if (offset < count) {
        remainder_.insert(remainder_.end(), samples + offset, samples + count);
    }
}

// Closes the last bin with the samples it has, without padding. With nothing appended, the result
// is one level without bins, for which `minMax` returns none.
PeakPyramid VDSPPyramidBuilder::finish()
{
    if (!remainder_.empty()) {
        summarise(remainder_.data(), static_cast<std::int64_t>(remainder_.size()));
        remainder_.clear();
    }
    // The arrays are copied, so the builder keeps them, and a second call with nothing appended
    // between gives the same levels.
    return PeakPyramid(mins_, maxs_, rms_, baseBinSize_);
}

} // namespace ve
