/*
 * Polls the Pro Tools track list after a move until the tracks' parents show the wanted state, and
 * picks out the containers whose order is wrong. The three waits share one loop and differ only in
 * the condition they pass to it. A returned map is the last one read, whether or not the condition
 * held, so the caller has to check it; no map means a read failed.
 */
#include <Quenda2/automation/reorder/ProToolsTrackReorder.h>

#include <chrono>
#include <functional>
#include <unordered_set>

namespace quenda {

namespace {

using namespace std::chrono_literals;
using TrackReorderPlan::Container;
using FolderMap = ProToolsTrackReorder::FolderMap;

// Pro Tools reports a move in its track list a little after the gesture: about a second of reads.
constexpr int pollRereads = 24;
// Pauses fall only between reads: 24 of them add up to 960 ms, on top of the time the reads
// themselves take.
constexpr auto pollPause = 40ms;

// Filters without reordering: the result keeps the sequence of `names`, duplicates included.
std::vector<std::string> keptIn(const std::vector<std::string>& names, const std::vector<std::string>& other)
{
    const std::unordered_set<std::string> others(other.begin(), other.end());
    std::vector<std::string> kept;
    for (const std::string& name : names) {
        if (others.contains(name)) {
            kept.push_back(name);
        }
    }
    return kept;
}

// Reads the track list until `passes` holds for the watched names' parents, or 24 re-reads have
// been made; the map of the last read, none when a read failed.
QCoro::Task<std::optional<FolderMap>> pollFolderMap(ptk::PTSLClient& ptsl, sk::Sleeper& sleeper,
                                                    std::vector<std::string> watched,
                                                    std::function<bool(const FolderMap&)> passes)
{
    // `watched` and `passes` are held by value in the coroutine and survive its suspensions;
    // `ptsl` and `sleeper` are references and must outlive the task.
    const std::unordered_set<std::string> watching(watched.begin(), watched.end());
    for (int rereads = 0;; ++rereads) {
        std::vector<ptk::Track> tracks;
        try {
            tracks = co_await ptsl.trackList();
        } catch (...) {
            co_return std::nullopt;
        }
        FolderMap parents;
        for (const ptk::Track& track : tracks) {
            if (watching.contains(track.name)) {
                // A watched track that isn't listed gets no entry; when two tracks share a name,
                // the later one's parent stays.
                parents[track.name] = track.parent;
            }
        }
        // The condition is tested before the limit, so the last read can still pass. `rereads`
        // runs from 0 to 24, which makes 25 reads at most.
        if (passes(parents) || rereads == pollRereads) {
            co_return parents;
        }
        // A cancelled task's pause ends early; the poll still makes its reads.
        co_await sleeper.sleep(pollPause);
    }
}

} // namespace

std::vector<Container> ProToolsTrackReorder::containersOutOfOrder(const std::vector<ptk::Track>& tracks,
                                                                  const std::vector<std::string>& desired)
{
    std::vector<std::pair<std::string, std::string>> nameAndParent;
    nameAndParent.reserve(tracks.size());
    for (const ptk::Track& track : tracks) {
        nameAndParent.emplace_back(track.name, track.parent);
    }
    std::vector<Container> outOfOrder;
    for (Container& container : TrackReorderPlan::containers(nameAndParent, desired)) {
        // Only names on both sides are compared, so an extra or absent name isn't an order fault.
        // Current A, B, C against desired C, A, X compares A, C with C, A and is reported; desired
        // A, X, C gives A, C twice and is not.
        if (keptIn(container.current, container.desired) != keptIn(container.desired, container.current)) {
            outOfOrder.push_back(std::move(container));
        }
    }
    return outOfOrder;
}

QCoro::Task<std::optional<FolderMap>> ProToolsTrackReorder::waitUntilInside(std::vector<std::string> watched,
                                                                            std::vector<std::string> group,
                                                                            std::string folder)
{
    // The lambda owns `group` and `folder`, because the poll goes on after this function has
    // returned its task.
    return pollFolderMap(ptsl_, sleeper_, std::move(watched),
                         [group = std::move(group), folder = std::move(folder)](const FolderMap& parents) {
                             for (const std::string& name : group) {
                                 const auto found = parents.find(name);
                                 // Each name in `group` must also be in `watched`, or it is never
                                 // found and the poll runs to its limit. An empty `folder` matches
                                 // tracks whose parent is empty, the top level.
                                 if (found == parents.end() || found->second != folder) {
                                     return false;
                                 }
                             }
                             return true;
                         });
}

QCoro::Task<std::optional<FolderMap>> ProToolsTrackReorder::waitUntilInAnchorFolder(std::vector<std::string> watched,
                                                                                    std::string probe)
{
    return pollFolderMap(ptsl_, sleeper_, std::move(watched), [probe = std::move(probe)](const FolderMap& parents) {
        const auto found = parents.find(probe);
        return found != parents.end() && found->second == anchorFolderName;
    });
}

QCoro::Task<std::optional<FolderMap>> ProToolsTrackReorder::waitUntilOutOfAnchorFolder(std::vector<std::string> watched,
                                                                                       std::string probe)
{
    return pollFolderMap(ptsl_, sleeper_, std::move(watched), [probe = std::move(probe)](const FolderMap& parents) {
        const auto found = parents.find(probe);
        // A probe that isn't listed counts as out, the reverse of the wait above, so the map can
        // come back without it.
        return found == parents.end() || found->second != anchorFolderName;
    });
}

} // namespace quenda
