#include <VeltoProToolsKit/session/ArrangementRefiner.h>

#include <VeltoProToolsKit/session/TextViewMap.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace ptk::SessionArrangementRefiner {

namespace {

constexpr std::uint32_t endOfGroup = std::numeric_limits<std::uint32_t>::max();

// The clip list grouped by name, each group in clip-list order, as chains of indices: one
// map entry per distinct name and no list per group.
class ClipGroups {
public:
    explicit ClipGroups(const std::vector<PTSLClip>& clips) : clips_(clips), next_(clips.size(), endOfGroup)
    {
        ends_.reserve(clips.size());
        for (std::uint32_t i = 0; i < clips.size(); ++i) {
            const auto [ends, added] = ends_.tryEmplace(clips[i].name, Ends{i, i});
            if (!added) {
                next_[ends->last] = i;
                ends->last = i;
            }
        }
    }

    // The entry of the clip's name nearest to it on the timeline; the earlier one on a tie.
    const PTSLClip* chosenFor(const SessionClipImport& clip) const
    {
        const Ends* ends = ends_.find(clip.clipName);
        if (ends == nullptr) {
            return nullptr;
        }
        const auto distance = [&](const PTSLClip& entry) {
            return entry.timelineStart ? std::abs(*entry.timelineStart - clip.startTime)
                                       : std::numeric_limits<double>::max();
        };
        std::uint32_t best = ends->first;
        double bestDistance = distance(clips_[best]);
        for (std::uint32_t i = next_[best]; i != endOfGroup; i = next_[i]) {
            const double d = distance(clips_[i]);
            if (d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        return &clips_[best];
    }

private:
    struct Ends {
        std::uint32_t first;
        std::uint32_t last;
    };
    const std::vector<PTSLClip>& clips_;
    std::vector<std::uint32_t> next_;
    TextViewMap<Ends> ends_; // keys are views into the clip list's names
};

} // namespace

std::vector<SessionTrackImport> refine(std::vector<SessionTrackImport> tracks, const std::vector<PTSLClip>& clipList)
{
    if (clipList.empty()) {
        return tracks;
    }
    const ClipGroups groups(clipList);
    for (SessionTrackImport& track : tracks) {
        for (SessionClipImport& clip : track.clips) {
            const PTSLClip* entry = groups.chosenFor(clip);
            if (entry == nullptr) {
                continue;
            }
            if (entry->sourceStart) {
                clip.sourceStart = *entry->sourceStart;
            }
            if (const auto length = entry->sourceDuration()) {
                clip.duration = length;
            }
        }
    }
    return tracks;
}

} // namespace ptk::SessionArrangementRefiner
