// Mixer state: not built yet; every operation does nothing.

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <vEditorEngine/audio/FaderLevel.h>

#include <algorithm>
#include <cmath>
#include <limits>

// Placeholder bodies ignore their arguments until the operations are built.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace ve {

namespace {

// Frames as a clip's seconds give them; none when they are not finite or do not fit.
std::optional<std::int64_t> frameOf(double seconds, double rate)
{
    const double frames = std::trunc(seconds * rate);
    if (!std::isfinite(frames) || frames >= 9.2e18 || frames <= -9.2e18) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(frames);
}

// The largest magnitude the pyramids record over the clip's source range, through the coarsest
// aligned bin at each step. Whole bins count, so samples just outside the range may too.
float clipPeak(const TrackClip& clip)
{
    const TrackModel& model = clip.model;
    if (model.pyramids.empty()) {
        return 0;
    }
    const std::optional<std::int64_t> s = frameOf(clip.sourceStart, model.sampleRate);
    const std::optional<std::int64_t> n = frameOf(clip.duration, model.sampleRate);
    if (!s || !n || *n <= 0) {
        return 0;
    }
    const std::int64_t e =
        *s > std::numeric_limits<std::int64_t>::max() - *n ? std::numeric_limits<std::int64_t>::max() : *s + *n;
    float peak = 0;
    for (const PeakPyramid& pyramid : model.pyramids) {
        const std::vector<Level>& levels = pyramid.levels();
        if (levels.empty() || levels.front().binSize <= 0 || levels.front().mins.empty()) {
            continue;
        }
        const std::int64_t b = levels.front().binSize;
        const auto binCount = static_cast<std::int64_t>(levels.front().mins.size());
        const std::int64_t first = std::min(binCount, std::max<std::int64_t>(*s, 0) / b);
        const std::int64_t end = std::min(binCount, e / b + (e % b != 0 ? 1 : 0));
        if (first >= end) {
            continue;
        }
        float low = std::numeric_limits<float>::infinity();
        float high = -std::numeric_limits<float>::infinity();
        for (std::int64_t p = first; p < end;) {
            std::size_t k = 0;
            while (k + 1 < levels.size()) {
                const std::int64_t span = std::int64_t{1} << (k + 1);
                if (p % span != 0 || p + span > end
                    || p / span >= static_cast<std::int64_t>(levels[k + 1].mins.size())) {
                    break;
                }
                ++k;
            }
            const std::int64_t bin = p >> k;
            low = std::min(low, levels[k].mins[static_cast<std::size_t>(bin)]);
            high = std::max(high, levels[k].maxs[static_cast<std::size_t>(bin)]);
            p += std::int64_t{1} << k;
        }
        peak = std::max({peak, high, -low});
    }
    return peak;
}

} // namespace

void MultiTrackEngine::setFaderDB(const QUuid& track, float dB) {}

void MultiTrackEngine::setNormalizeTargetDBFS(std::optional<float> target) {}

void MultiTrackEngine::setWaveformScaleTargetDBFS(std::optional<float> target) {}

void MultiTrackEngine::toggleMute(const std::optional<QUuid>& track) {}

void MultiTrackEngine::toggleSolo(const std::optional<QUuid>& track) {}

void MultiTrackEngine::toggleMuteForSelection() {}

void MultiTrackEngine::soloSelection() {}

void MultiTrackEngine::clearAllMutes() {}

void MultiTrackEngine::clearAllSolos() {}

void MultiTrackEngine::muteSelectionOrClearMutes() {}

void MultiTrackEngine::soloSelectionOrClearSolos() {}

void MultiTrackEngine::recomputeLaneGains()
{
    std::vector<QUuid> ids;
    ids.reserve(tracks_.size());
    for (const Track& track : tracks_) {
        ids.push_back(track.id);
    }
    std::map<QUuid, float> normalization;
    if (normalizeTargetDBFS_) {
        for (const auto& [id, peak] : lanePeaks_) {
            normalization[id] = FaderLevel::normalizationGain(peak, *normalizeTargetDBFS_);
        }
    }
    player_->setGains(MultiTrackMix::effectiveGains(ids, faderDB_, normalization, mutedTrackIDs_, soloedTrackIDs_));
}

void MultiTrackEngine::recomputeLanePeaks()
{
    std::map<QUuid, float> peaks;
    for (const Track& track : tracks_) {
        float peak = 0;
        for (const TrackClip& clip : track.clips) {
            peak = std::max(peak, clipPeak(clip));
        }
        peaks[track.id] = peak;
    }
    lanePeaks_ = std::move(peaks);
}

std::vector<ResolvedClip> MultiTrackEngine::resolvedClips() const
{
    return {};
}

} // namespace ve
