#pragma once

#include <ProToolsSimulator/commands/Context.h>
#include <ProToolsSimulator/ui/MenuBar.h>

#include <vector>

namespace ptsim {

// Pro Tools' menu bar as the simulator starts it: "Pro Tools", "File", "Edit", "View", "Track",
// "Options", "Setup", "Window", with the commands modelled so far and inert items where the
// automation walks paths whose effects come later.
std::vector<MenuItem> proToolsMenuItems();

// Track > Delete: removes the selected tracks as DeleteTracks removes named ones (members of a
// deleted folder move up, the tracks' clips go); the session events it causes.
std::vector<SessionEvent> deleteSelectedTracks(ProToolsState& state);
bool hasSelectedTrack(const ProToolsState& state);

} // namespace ptsim
