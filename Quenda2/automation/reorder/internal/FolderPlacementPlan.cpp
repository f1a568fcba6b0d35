#include <Quenda2/automation/reorder/FolderPlacementPlan.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenda::FolderPlacementPlan {

namespace {

// Where a track stands and what holds it; of two tracks under one name the later one counts.
struct SessionPlace {
    std::size_t position = 0;
    std::string parent;
};

} // namespace

std::vector<Placement> make(const std::vector<Request>& requests, const std::vector<ptk::Track>& sessionTracks)
{
    std::set<std::string> folderNames;
    std::map<std::string, SessionPlace> places;
    for (std::size_t position = 0; position < sessionTracks.size(); ++position) {
        const ptk::Track& track = sessionTracks[position];
        if (track.type == ptk::TrackType::basicFolder || track.type == ptk::TrackType::routingFolder) {
            folderNames.insert(track.name);
        }
        places.insert_or_assign(track.name, SessionPlace{position, track.parent});
    }

    // The folders in the order the kept requests first name them, each with its tracks.
    std::vector<std::pair<std::string, std::vector<std::string>>> tracksByFolder;
    std::set<std::string> keptTracks;
    for (const Request& request : requests) {
        if (!request.folder || !folderNames.contains(*request.folder) || request.track == *request.folder) {
            continue;
        }
        const auto place = places.find(request.track);
        if (place == places.end() || place->second.parent == *request.folder || keptTracks.contains(request.track)) {
            continue;
        }
        keptTracks.insert(request.track);
        auto folder = std::find_if(tracksByFolder.begin(), tracksByFolder.end(),
                                   [&](const auto& entry) { return entry.first == *request.folder; });
        if (folder == tracksByFolder.end()) {
            folder = tracksByFolder.insert(tracksByFolder.end(), {*request.folder, {}});
        }
        folder->second.push_back(request.track);
    }

    // One move per run of rising session positions: a track above the run's last one starts the
    // next move, so each move keeps the order its tracks already have.
    std::vector<Placement> plan;
    for (const auto& [folder, tracks] : tracksByFolder) {
        std::optional<std::size_t> lastPosition;
        for (const std::string& track : tracks) {
            const std::size_t position = places.at(track).position;
            if (!lastPosition || position <= *lastPosition) {
                plan.push_back(Placement{folder, {}});
            }
            plan.back().tracks.push_back(track);
            lastPosition = position;
        }
    }
    return plan;
}

} // namespace quenda::FolderPlacementPlan
