#pragma once

// The multi-resolution summary of one channel from which waveforms are drawn and the silence and
// tempo analyses read: per bin of `binSize` frames the smallest and largest sample and, when asked
// for, the RMS; every coarser level halves the bins of the one below until one is left.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace ve {

struct Level {
    std::vector<float> mins;
    std::vector<float> maxs;
    std::vector<float> rms; // empty at every level when RMS is not computed
    std::int64_t binSize = 0;

    // By numeric value: a NaN makes two levels unequal.
    bool operator==(const Level&) const = default;
    std::size_t hash() const;
};

// Immutable once built and shared: copies share one storage, which any thread may read, and two
// pyramids on one storage are equal without comparing their bins.
class PeakPyramid {
public:
    // No levels.
    PeakPyramid();
    // All levels from the finest arrays: mins and maxs of one count, rms empty or of that count.
    PeakPyramid(std::vector<float> mins, std::vector<float> maxs, std::vector<float> rms, std::int64_t baseBinSize);
    // Levels as given, finest first (for readers that need a particular shape).
    static PeakPyramid fromLevels(std::vector<Level> levels);

    const std::vector<Level>& levels() const { return storage_->levels; }

    // The level to draw at a zoom: 0 up to the base bin size, else floor(log2(spp / base)) held
    // within the levels. Needs at least one level.
    std::int64_t levelIndex(double samplesPerPixel) const;
    // Smallest and largest sample over [startFrame, endFrame), widened to whole finest bins, read
    // from the coarsest bins that fit; none for an empty or out-of-data range.
    std::optional<std::pair<float, float>> minMax(std::int64_t startFrame, std::int64_t endFrame) const;

    // Level and bin indices must be in range.
    std::int64_t binSize(std::int64_t level) const;
    std::int64_t binCount(std::int64_t level) const;
    std::pair<float, float> binMinMax(std::int64_t level, std::int64_t bin) const;
    float binRMS(std::int64_t level, std::int64_t bin) const;
    bool hasRMS() const;
    template <class Body> decltype(auto) withRMS(std::int64_t level, Body&& body) const
    {
        return std::forward<Body>(body)(std::span<const float>(levelAt(level).rms));
    }
    template <class Body> decltype(auto) withMinMax(std::int64_t level, Body&& body) const
    {
        const Level& at = levelAt(level);
        return std::forward<Body>(body)(std::span<const float>(at.mins), std::span<const float>(at.maxs));
    }

    friend bool operator==(const PeakPyramid& a, const PeakPyramid& b)
    {
        return a.storage_ == b.storage_ || a.storage_->levels == b.storage_->levels;
    }
    // Computed once per storage, when the pyramid is built.
    std::size_t hash() const { return storage_->hash; }

private:
    struct Storage {
        std::vector<Level> levels;
        std::size_t hash = 0;
    };
    explicit PeakPyramid(std::vector<Level> levels, bool);
    const Level& levelAt(std::int64_t level) const;

    std::shared_ptr<const Storage> storage_;
};

// An incremental builder: the loader feeds one channel's samples chunk by chunk, then finishes.
class PyramidBuilding {
public:
    virtual ~PyramidBuilding() = default;
    // Adds the samples (a null pointer or a count of 0 adds nothing).
    virtual void append(const float* samples, std::int64_t count) = 0;
    virtual PeakPyramid finish() = 0;
    // Room for this many finest bins; ignored when not positive.
    virtual void reserve(std::int64_t bins) = 0;
};

// The bins do not depend on how the samples are split across append() calls. Owned by one load.
class VDSPPyramidBuilder final : public PyramidBuilding {
public:
    VDSPPyramidBuilder(std::int64_t baseBinSize, bool computesRMS); // baseBinSize at least 1

    void append(const float* samples, std::int64_t count) override;
    PeakPyramid finish() override;
    void reserve(std::int64_t bins) override;

    std::int64_t baseBinSize() const { return baseBinSize_; }
    bool computesRMS() const { return computesRMS_; }

private:
    void summarise(const float* samples, std::int64_t count);

    std::int64_t baseBinSize_;
    bool computesRMS_;
    std::vector<float> mins_;
    std::vector<float> maxs_;
    std::vector<float> rms_;
    std::vector<float> remainder_; // the samples of the unfinished finest bin
};

} // namespace ve

template <> struct std::hash<ve::PeakPyramid> {
    std::size_t operator()(const ve::PeakPyramid& pyramid) const { return pyramid.hash(); }
};
template <> struct std::hash<ve::Level> {
    std::size_t operator()(const ve::Level& level) const { return level.hash(); }
};
