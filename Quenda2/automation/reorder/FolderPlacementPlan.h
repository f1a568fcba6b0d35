#pragma once

#include <VeltoProToolsKit/model/Track.h>

#include <optional>
#include <string>
#include <vector>

// Turns "this track into that folder" requests into the folder moves to make in Pro Tools: what
// cannot or need not be moved is dropped, and each folder's tracks are cut into runs whose
// positions in the session rise, one move per run. Reads and changes nothing but its arguments.
namespace quenda::FolderPlacementPlan {

// One move: these tracks, in this order, into this folder track.
struct Placement {
    std::string folder;
    std::vector<std::string> tracks;
    bool operator==(const Placement&) const = default;
};

struct Request {
    std::string track;
    std::optional<std::string> folder; // none: no folder carries the track's route
};

// The moves in order: the folders in the order the requests first name them, each folder's runs
// in the order they were opened. Empty: nothing to move. Names compare exactly.
std::vector<Placement> make(const std::vector<Request>& requests, const std::vector<ptk::Track>& sessionTracks);

} // namespace quenda::FolderPlacementPlan
