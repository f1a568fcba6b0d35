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
// hash entry per distinct name and no list per group. Names are hashed a few entries ahead
// of their use (Lookahead), so that a long list's lookups do not wait on memory one by one.
class ClipGroups {
public:
    explicit ClipGroups(const std::vector<PTSLClip>& clips) : clips_(clips), next_(clips.size(), endOfGroup)
    {
        heads_.reserve(clips.size());
        struct Entry {
            TextLookup name{};
            std::uint32_t index = 0;
        };
        Lookahead<Entry> entries;
        const auto add = [this](const Entry& entry) {
            const std::uint32_t i = entry.index;
            const auto [ends, added] = heads_.tryEmplace(entry.name, Ends{i, i});
            if (!added) {
                next_[ends->last] = i;
                ends->last = i;
            }
        };
        for (std::uint32_t i = 0; i < clips.size(); ++i) {
            entries.push({heads_.lookup(clips[i].name), i}, add);
        }
        entries.drain(add);
    }

    TextLookup lookup(std::string_view clipName) const { return heads_.lookup(clipName); }

    // The entry of the clip's name nearest to it on the timeline; the earlier one on a tie.
    const PTSLClip* chosenFor(const SessionClipImport& clip, const TextLookup& name) const
    {
        const Ends* ends = heads_.find(name);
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
    TextViewMap<Ends> heads_; // keys are views into the clip list's names
};

} // namespace

std::vector<SessionTrackImport> refine(std::vector<SessionTrackImport> tracks, const std::vector<PTSLClip>& clipList)
{
    if (clipList.empty()) {
        return tracks;
    }
    const ClipGroups groups(clipList);
    struct Pending {
        SessionClipImport* clip = nullptr;
        TextLookup name{};
    };
    const auto refineClip = [&groups](const Pending& pending) {
        SessionClipImport& clip = *pending.clip;
        const PTSLClip* entry = groups.chosenFor(clip, pending.name);
        if (entry == nullptr) {
            return;
        }
        if (entry->sourceStart) {
            clip.sourceStart = *entry->sourceStart;
        }
        if (const auto length = entry->sourceDuration()) {
            clip.duration = length;
        }
    };
    Lookahead<Pending> clips;
    for (SessionTrackImport& track : tracks) {
        for (SessionClipImport& clip : track.clips) {
            clips.push({&clip, groups.lookup(clip.clipName)}, refineClip);
        }
    }
    clips.drain(refineClip);
    return tracks;
}

} // namespace ptk::SessionArrangementRefiner
