#pragma once

#include <ProToolsSimulator/commands/Context.h>
#include <ProToolsSimulator/ui/MenuBar.h>

#include <optional>
#include <string>
#include <vector>

namespace ptsim {

// Pro Tools' menu bar as the simulator starts it: "Pro Tools", "File", "Edit", "View", "Track",
// "Event", "AudioSuite", "Options", "Setup", "Window", with the commands modelled so far and inert items where the
// automation walks paths whose effects come later.
std::vector<MenuItem> proToolsMenuItems();

// Track > Delete: removes the selected tracks as DeleteTracks removes named ones (members of a
// deleted folder move up, the tracks' clips go); the session events it causes.
std::vector<SessionEvent> deleteSelectedTracks(ProToolsState& state);
// The same, with a deleted folder's members going too when `withMembers` (a fault switch).
std::vector<SessionEvent> deleteSelectedTracksOrFolders(ProToolsState& state, bool withMembers);
bool hasSelectedTrack(const ProToolsState& state);

// The Edit window's Control-; (next) and Control-P (previous): selects the one shown track after
// the last selected one, or before the first; the first or last shown track when none is
// selected; the selection stays at either end. The name of the track now selected.
std::optional<std::string> selectAdjacentTrack(ProToolsState& state, bool next);

} // namespace ptsim
