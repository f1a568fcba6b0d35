// Mixer state: mute and solo with their group toggles, the faders, the lane peaks, the
// normalisation and waveform targets, and the gains they make for the player.

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <vEditorEngine/audio/FaderLevel.h>
#include <vEditorEngine/internal/DocumentLookup.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace ve {

namespace {

using internal::without;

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

// Either side unset, or another number, or a NaN on either side.
bool differs(std::optional<float> a, std::optional<float> b)
{
    return a.has_value() != b.has_value() || (a && *a != *b);
}

TrackIDSet with(TrackIDSet set, const TrackIDSet& added)
{
    set.insert(added.begin(), added.end());
    return set;
}

TrackIDSet flipped(TrackIDSet set, const QUuid& id)
{
    if (set.erase(id) == 0) {
        set.insert(id);
    }
    return set;
}

bool containsAll(const TrackIDSet& set, const TrackIDSet& members)
{
    return std::includes(set.begin(), set.end(), members.begin(), members.end());
}

} // namespace

void MultiTrackEngine::setFaderDB(const QUuid& track, float dB)
{
    // A level that is no number has no place on the fader, nor in the undo history.
    if (!std::isfinite(dB)) {
        return;
    }
    if (std::none_of(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.id == track; })) {
        return;
    }
    DecibelsByTrack levels = faderDB_;
    levels[track] = FaderLevel::clamp(dB);
    // One drag of one fader merges into one step.
    nextUndoCoalescingKey_ = TimelineSnapshot::CoalescingKey::faderOf(track);
    setFaderDB(std::move(levels));
    recomputeLaneGains();
}

void MultiTrackEngine::setNormalizeTargetDBFS(std::optional<float> target)
{
    // A target that is no number would make every gain, and so the whole mix, NaN or infinite.
    if (target && !std::isfinite(*target)) {
        return;
    }
    const bool changed = differs(normalizeTargetDBFS_, target);
    normalizeTargetDBFS_ = target;
    if (changed) {
        recomputeLaneGains();
    }
}

void MultiTrackEngine::setWaveformScaleTargetDBFS(std::optional<float> target)
{
    const bool changed = differs(waveformScaleTargetDBFS_, target);
    waveformScaleTargetDBFS_ = target;
    if (changed) {
        setWaveformDisplayScale(target ? std::pow(10.0F, *target / 20.0F) : 1.0F);
    }
}

// Muting un-solos the track; unmuting leaves its solo alone. Both assignments are one undo step.
void MultiTrackEngine::toggleMute(const std::optional<QUuid>& track)
{
    const std::optional<QUuid> target = track ? track : selectedTrackID_;
    if (!target || !internal::indexOfTrack(tracks_, *target)) { // an id that names no track changes nothing
        return;
    }
    if (selectedTrackIDs_.size() >= 2 && selectedTrackIDs_.contains(*target)) {
        toggleMuteForSelection();
        return;
    }
    if (!mutedTrackIDs_.contains(*target)) {
        setSoloedTrackIDs(without(soloedTrackIDs_, {*target}));
    }
    setMutedTrackIDs(flipped(mutedTrackIDs_, *target));
    recomputeLaneGains();
}

void MultiTrackEngine::toggleSolo(const std::optional<QUuid>& track)
{
    const std::optional<QUuid> target = track ? track : selectedTrackID_;
    if (!target || !internal::indexOfTrack(tracks_, *target)) { // an id that names no track changes nothing
        return;
    }
    if (selectedTrackIDs_.size() >= 2 && selectedTrackIDs_.contains(*target)) {
        soloSelection();
        return;
    }
    if (!soloedTrackIDs_.contains(*target)) {
        setMutedTrackIDs(without(mutedTrackIDs_, {*target}));
    }
    setSoloedTrackIDs(flipped(soloedTrackIDs_, *target));
    recomputeLaneGains();
}

void MultiTrackEngine::toggleMuteForSelection()
{
    TrackIDSet targets = selectedTrackIDs_;
    if (targets.empty() && selectedTrackID_) {
        targets.insert(*selectedTrackID_);
    }
    if (targets.empty()) {
        return;
    }
    if (containsAll(mutedTrackIDs_, targets)) {
        setMutedTrackIDs(without(mutedTrackIDs_, targets));
    } else {
        setSoloedTrackIDs(without(soloedTrackIDs_, targets));
        setMutedTrackIDs(with(mutedTrackIDs_, targets));
    }
    recomputeLaneGains();
}

void MultiTrackEngine::soloSelection()
{
    TrackIDSet targets = selectedTrackIDs_;
    if (targets.empty() && selectedTrackID_) {
        targets.insert(*selectedTrackID_);
    }
    if (targets.empty()) {
        return;
    }
    if (containsAll(soloedTrackIDs_, targets)) {
        setSoloedTrackIDs(without(soloedTrackIDs_, targets));
    } else {
        setMutedTrackIDs(without(mutedTrackIDs_, targets));
        setSoloedTrackIDs(with(soloedTrackIDs_, targets));
    }
    recomputeLaneGains();
}

void MultiTrackEngine::clearAllMutes()
{
    if (mutedTrackIDs_.empty()) {
        return;
    }
    setMutedTrackIDs({});
    recomputeLaneGains();
}

void MultiTrackEngine::clearAllSolos()
{
    if (soloedTrackIDs_.empty()) {
        return;
    }
    setSoloedTrackIDs({});
    recomputeLaneGains();
}

void MultiTrackEngine::muteSelectionOrClearMutes()
{
    if (selectedTrackIDs_.size() >= 2) {
        toggleMuteForSelection();
    } else {
        clearAllMutes();
    }
}

void MultiTrackEngine::soloSelectionOrClearSolos()
{
    if (selectedTrackIDs_.size() >= 2) {
        soloSelection();
    } else {
        clearAllSolos();
    }
}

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
    // Kept up to date in place: a load's batch adds a few lanes beside thousands whose peaks stay
    // as they were read. A lane's sources are compared with its clips where they are, and copied
    // only when they changed: a copy first would cost every unchanged lane at each batch.
    const auto unchanged = [](const std::vector<ClipPeakSource>& sources, const Track& track) {
        return std::equal(sources.begin(), sources.end(), track.clips.begin(), track.clips.end(),
                          [](const ClipPeakSource& source, const TrackClip& clip) {
                              return source.pyramids == clip.model.pyramids
                                     && source.sampleRate == clip.model.sampleRate
                                     && source.sourceStart == clip.sourceStart && source.duration == clip.duration;
                          });
    };
    // The lanes before a load's batch are as they were at the last pass: only the batch's are read.
    const std::size_t from = lanePeaksRevision_ ? tracksUnchangedSince(*lanePeaksRevision_) : 0;
    lanePeaksRevision_ = tracksRevision_;
    for (std::size_t i = from; i < tracks_.size(); ++i) {
        const Track& track = tracks_[i];
        const auto known = lanePeakSources_.find(track.id);
        if (known != lanePeakSources_.end() && lanePeaks_.contains(track.id) && unchanged(known->second, track)) {
            continue;
        }
        std::vector<ClipPeakSource> read;
        read.reserve(track.clips.size());
        for (const TrackClip& clip : track.clips) {
            read.push_back({clip.model.pyramids, clip.model.sampleRate, clip.sourceStart, clip.duration});
        }
        float peak = 0;
        for (const TrackClip& clip : track.clips) {
            peak = std::max(peak, clipPeak(clip));
        }
        lanePeaks_.insert_or_assign(track.id, peak);
        lanePeakSources_.insert_or_assign(track.id, std::move(read));
    }
    // The lanes of tracks gone go with them.
    if (lanePeaks_.size() != tracks_.size() || lanePeakSources_.size() != tracks_.size()) {
        std::set<QUuid> ids;
        for (const Track& track : tracks_) {
            ids.insert(track.id);
        }
        std::erase_if(lanePeaks_, [&ids](const auto& entry) { return !ids.contains(entry.first); });
        std::erase_if(lanePeakSources_, [&ids](const auto& entry) { return !ids.contains(entry.first); });
    }
}

std::vector<ResolvedClip> MultiTrackEngine::resolvedClips() const
{
    std::vector<ResolvedClip> resolved;
    for (const Track& track : tracks_) {
        const auto level = faderDB_.find(track.id);
        const float volume = level == faderDB_.end() ? 1.0F : FaderLevel::gain(level->second);
        const bool isMuted = mutedTrackIDs_.contains(track.id);
        const bool isSoloed = soloedTrackIDs_.contains(track.id);
        for (const TrackClip& clip : track.clips) {
            resolved.push_back(ResolvedClip{clip, track.id, track.name, volume, isMuted, isSoloed});
        }
    }
    return resolved;
}

} // namespace ve
