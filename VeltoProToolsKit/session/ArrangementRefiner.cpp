#include <VeltoProToolsKit/session/ArrangementRefiner.h>

#include <SystemKit/text/Text.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace ptk::SessionArrangementRefiner {

namespace {

constexpr std::uint32_t endOfGroup = std::numeric_limits<std::uint32_t>::max();

// The clip list grouped by name, each group in clip-list order, as chains of indices: one
// hash entry per distinct name and no list per group.
class ClipGroups {
public:
    explicit ClipGroups(const std::vector<PTSLClip>& clips) : clips_(clips), next_(clips.size(), endOfGroup)
    {
        heads_.reserve(clips.size());
        for (std::uint32_t i = 0; i < clips.size(); ++i) {
            const auto [it, added] = heads_.try_emplace(clips[i].name, Ends{i, i});
            if (!added) {
                next_[it->second.last] = i;
                it->second.last = i;
            }
        }
    }

    // The entry of the clip's name nearest to it on the timeline; the earlier one on a tie.
    const PTSLClip* chosenFor(const SessionClipImport& clip) const
    {
        const auto it = heads_.find(std::string_view(clip.clipName));
        if (it == heads_.end()) {
            return nullptr;
        }
        const auto distance = [&](const PTSLClip& entry) {
            return entry.timelineStart ? std::abs(*entry.timelineStart - clip.startTime)
                                       : std::numeric_limits<double>::max();
        };
        std::uint32_t best = it->second.first;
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
    std::unordered_map<std::string_view, Ends, sk::text::CanonicalHash, sk::text::CanonicalEqual> heads_;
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
