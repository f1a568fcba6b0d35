/*
 * Turns the document's tracks into the flat list of clips the overlay draws, each with one peak
 * per channel. A full rebuild finds a clip's earlier snapshot by id, so that an unchanged source
 * window keeps its peaks; the append path has no such lookup and computes them all. The signature
 * is a separate walk over the same tracks that reads no samples, so it can be taken without
 * building a snapshot.
 */
#include <vEditorEngine/waveform/ClipRenderSnapshot.h>

#include <vEditorEngine/internal/Hashing.h>
#include <vEditorEngine/waveform/ColumnReduction.h>
#include <vEditorEngine/waveform/WaveformTileDescriptor.h>

#include <cmath>
#include <limits>
#include <unordered_map>

namespace ve {

std::optional<ClipRenderSnapshot::Window> ClipRenderSnapshot::window(double sourceStart, double duration,
                                                                       double sampleRate)
{
    const double first = sourceStart * sampleRate;
    const double count = sampleRate * duration;
    if (!std::isfinite(first) || !std::isfinite(count)) {
        return std::nullopt;
    }
    // Neither product is NaN here, so both optionals hold a value. A start of 1.5 s and a duration
    // of 0.25 s at 48000 give first 72000, count 12000 and end 84000.
    const std::int64_t from = *waveform::saturatingInteger(first);
    const std::int64_t frames = *waveform::saturatingInteger(count);
    std::int64_t end = 0;
    if (__builtin_add_overflow(from, frames, &end)) {
        // A sum overflows only when both signs agree, so the sign of the count tells which limit
        // was passed.
        end = frames > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return Window{from, frames, end};
}

std::vector<float> ClipRenderSnapshot::computeChannelPeaks(const TrackClip& clip, const ClipRenderSnapshot* previous)
{
    // Compared exactly; a NaN equals nothing, so a clip with one is computed anew.
    if (previous != nullptr && previous->sourceStart == clip.sourceStart && previous->duration == clip.duration
        && previous->sampleRate == clip.model.sampleRate) {
        return previous->channelPeaks;
    }
    const std::vector<PeakPyramid>& pyramids = clip.model.pyramids;
    if (pyramids.empty()) {
        return {};
    }
    const std::optional<Window> frames = window(clip.sourceStart, clip.duration, clip.model.sampleRate);
    std::vector<float> peaks;
    peaks.reserve(pyramids.size());
    for (const PeakPyramid& pyramid : pyramids) {
        if (!frames) {
            peaks.push_back(0);
        } else if (frames->count < 1) {
            // A duration below one frame truncates to 0, as 0.00001 s at 48000 does, and takes the
            // whole file's peak; so does a negative count.
            peaks.push_back(waveform::filePeak(pyramid));
        } else {
            const auto range = waveform::extremes(pyramid, frames->first, frames->end);
            // A range of -0.8 to 0.5 gives 0.8. A window outside the data gives 0, which keeps one
            // entry per pyramid.
            peaks.push_back(range ? std::max(-range->first, range->second) : 0.0F);
        }
    }
    return peaks;
}

std::vector<ClipRenderSnapshot> ClipRenderSnapshot::snapshots(const std::vector<Track>& tracks,
                                                              const std::vector<ClipRenderSnapshot>& previous)
{
    // Points into `previous`, which must stay unaltered until the last lookup.
    std::unordered_map<QUuid, const ClipRenderSnapshot*, waveform::UuidHash> byID;
    byID.reserve(previous.size());
    for (const ClipRenderSnapshot& snapshot : previous) {
        byID[snapshot.clipID] = &snapshot; // the later of two with one id wins
    }
    std::size_t total = 0;
    for (const Track& track : tracks) {
        total += track.clips.size();
    }
    std::vector<ClipRenderSnapshot> result;
    result.reserve(total);
    for (const Track& track : tracks) {
        for (const TrackClip& clip : track.clips) {
            const auto found = byID.find(clip.id);
            result.push_back({clip.id, track.index, clip.startTime, clip.duration, clip.sourceStart,
                              clip.model.sampleRate, clip.model.pyramids,
                              computeChannelPeaks(clip, found == byID.end() ? nullptr : found->second),
                              track.category.color});
        }
    }
    return result;
}

void ClipRenderSnapshot::appendSnapshots(const std::vector<Track>& tracks, std::size_t from,
                                         std::vector<ClipRenderSnapshot>& snapshots)
{
    for (std::size_t i = from; i < tracks.size(); ++i) {
        const Track& track = tracks[i];
        for (const TrackClip& clip : track.clips) {
            snapshots.push_back({clip.id, track.index, clip.startTime, clip.duration, clip.sourceStart,
                                 clip.model.sampleRate, clip.model.pyramids, computeChannelPeaks(clip, nullptr),
                                 track.category.color});
        }
    }
}

std::int64_t ClipRenderSnapshot::clipsSignature(const std::vector<Track>& tracks, std::size_t from,
                                                std::int64_t signature)
{
    // Only the running seed passes from track to track, so hashing tracks 0 and 1 and then
    // continuing from 2 equals one pass over all. Mixing in the number of tracks would break that.
    auto seed = static_cast<std::size_t>(signature);
    for (std::size_t i = from; i < tracks.size(); ++i) {
        const Track& track = tracks[i];
        internal::combine(seed, std::hash<std::int64_t>{}(track.index));
        internal::combine(seed, std::hash<std::uint32_t>{}(track.category.color));
        for (const TrackClip& clip : track.clips) {
            internal::combine(seed, internal::hashUuid(clip.id));
            internal::combine(seed, internal::hashDouble(clip.startTime));
            internal::combine(seed, internal::hashDouble(clip.duration));
            internal::combine(seed, internal::hashDouble(clip.sourceStart));
        }
    }
    return static_cast<std::int64_t>(seed);
}

} // namespace ve
