// The "Move to" side of the track context menu: its submenu of destinations and the move a
// chosen one makes.

#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/internal/TrackContextMenuState.h>

#include <algorithm>
#include <map>

namespace ptsim {

using namespace trackmenu;

// The top entry comes first, with an empty folder id, then the folders in session order. With
// moveToTopLevelOnly, folders that have a parent are left out. Without a session only the top
// entry remains. Each folder carries its id, so two of the same name stay distinct.
std::vector<TrackContextMenuState::Entry> TrackContextMenuState::moveToEntriesLocked() const
{
    std::vector<Entry> entries;
    entries.push_back({std::string(moveToTopTitle), Entry::Kind::destination, {}, 0, {}, {}});
    proTools_.inspect([&](const ProToolsState& state) {
        if (!state.session) {
            return;
        }
        for (const Track& track : state.session->tracks) {
            if (isFolder(track.type) && (!switches_.moveToTopLevelOnly || track.parentId.empty())) {
                entries.push_back(
                    {switches_.moveToFolderPrefix + track.name, Entry::Kind::destination, {}, 0, {}, track.id});
            }
        }
    });
    return entries;
}

std::vector<std::string> TrackContextMenuState::chosenTrackIdsLocked() const
{
    const std::vector<ShownTrack> tracks = shownTracks(proTools_);
    // With A and B selected, a menu opened on B acts on both, while one opened on C acts on C
    // alone. If the menu's track is no longer shown, the result is empty.
    const bool menuTrackSelected = std::any_of(
        tracks.begin(), tracks.end(), [&](const ShownTrack& track) { return track.id == trackId_ && track.selected; });
    std::vector<std::string> ids;
    for (const ShownTrack& track : tracks) {
        if (menuTrackSelected ? track.selected : track.id == trackId_) {
            ids.push_back(track.id);
        }
    }
    return ids;
}

void TrackContextMenuState::moveToLocked(const Entry& destination)
{
    const std::vector<std::string> ids = chosenTrackIdsLocked();
    if (ids.empty()) {
        return;
    }
    std::map<std::string, std::string> formerParents; // track id -> parent id before the move
    bool moved = false;
    proTools_.editSession([&](Session& session) {
        for (const Track& track : session.tracks) {
            // Notes the parent of every track, not just the chosen ones, so that any parent the
            // move changes is found.
            formerParents[track.id] = track.parentId;
        }
        moved = session.moveTracks(ids, destination.folderId);
        for (const Track& track : session.tracks) {
            // Drops the tracks whose parent stayed the same. If A goes from the top into F, where
            // B already was, only A is left, with an empty former parent.
            if (formerParents[track.id] == track.parentId) {
                formerParents.erase(track.id);
            }
        }
    });
    // Reported after the edit has ended, and only if some parent changed; a move that merely
    // reorders tracks is not reported.
    if (moved && !formerParents.empty()) {
        proTools_.faults().tracksMoved(formerParents);
    }
}

} // namespace ptsim
