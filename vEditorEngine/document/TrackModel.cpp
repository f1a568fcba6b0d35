/*
 * Derives a file's duration once at construction and hashes the whole summary, peak pyramids
 * included, in line with the defaulted equality.
 */
#include <vEditorEngine/document/TrackModel.h>

#include <vEditorEngine/internal/Hashing.h>

namespace ve {

// 96000 frames at 48000 per second give 2 seconds; the rate test also keeps a zero or NaN rate
// from reaching the division.
TrackModel::TrackModel(double sampleRate, std::int64_t frameCount, std::int64_t channelCount,
                       std::vector<PeakPyramid> pyramids)
    : sampleRate(sampleRate)
    , frameCount(frameCount)
    , channelCount(channelCount)
    , pyramids(std::move(pyramids))
    , duration(sampleRate > 0 ? static_cast<double>(frameCount) / sampleRate : 0)
{
}

std::size_t TrackModel::hash() const
{
    std::size_t seed = 0;
    internal::combine(seed, internal::hashDouble(sampleRate));
    internal::combine(seed, std::hash<std::int64_t>{}(frameCount));
    internal::combine(seed, std::hash<std::int64_t>{}(channelCount));
    // Mixes in the count as well, so the number of pyramids counts besides their contents.
    internal::combine(seed, pyramids.size());
    for (const PeakPyramid& pyramid : pyramids) {
        internal::combine(seed, pyramid.hash());
    }
    internal::combine(seed, internal::hashDouble(duration));
    return seed;
}

} // namespace ve
