/*
 * Supplies the menu items the simulator starts with and the changes to tracks that menu and key
 * commands make. A command item pairs an action with a test on the state that says whether it is
 * enabled; Track > Delete, for one, runs its change through runUserCommand. The functions on
 * tracks work directly on the ProToolsState they are given and do nothing without a session.
 */
#include <ProToolsSimulator/ui/ProToolsMenus.h>

#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/BounceMixDialog.h>
#include <ProToolsSimulator/ui/ColorPaletteWindow.h>
#include <ProToolsSimulator/ui/DuplicateTracksDialog.h>
#include <ProToolsSimulator/ui/IOSetupWindow.h>
#include <ProToolsSimulator/ui/NormalizeWindow.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>
#include <ProToolsSimulator/ui/ScrollToTrackDialog.h>
#include <ProToolsSimulator/ui/StripSilenceWindow.h>
#include <ProToolsSimulator/ui/TimeOperationsDialogs.h>
#include <ProToolsSimulator/ui/TrackWidthMenu.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

namespace ptsim {

namespace {

bool sessionOpen(const ProToolsState& state)
{
    return state.session.has_value();
}

} // namespace

// Hidden tracks count too, so Track > Delete can be enabled with no selected track in view.
bool hasSelectedTrack(const ProToolsState& state)
{
    return state.session
           && std::any_of(state.session->tracks.begin(), state.session->tracks.end(),
                          [](const Track& track) { return track.selected; });
}

std::vector<SessionEvent> deleteSelectedTracks(ProToolsState& state)
{
    return deleteSelectedTracksOrFolders(state, false);
}

std::vector<SessionEvent> deleteSelectedTracksOrFolders(ProToolsState& state, bool withMembers)
{
    if (!state.session) {
        return {};
    }
    Session& session = *state.session;
    // Ids are gathered first because deleteTrack changes the list being walked. With withMembers,
    // a selected member may already have gone with its folder when its turn comes; an id can
    // outlive that, a pointer into the list could not.
    std::vector<std::string> ids;
    for (const Track& track : session.tracks) {
        if (track.selected) {
            ids.push_back(track.id);
        }
    }
    for (const std::string& id : ids) {
        session.deleteTrack(id, withMembers);
    }
    return {}; // DeleteTracks announces nothing on the event streams either
}

std::optional<std::string> selectAdjacentTrack(ProToolsState& state, bool next)
{
    if (!state.session) {
        return std::nullopt;
    }
    // The pointers stay valid because the track list is neither resized nor reordered here.
    std::vector<Track*> shown;
    for (Track& track : state.session->tracks) {
        if (!track.hidden) {
            shown.push_back(&track);
        }
    }
    if (shown.empty()) {
        return std::nullopt;
    }
    const auto selected = [](const Track* track) { return track->selected; };
    const auto first = std::find_if(shown.begin(), shown.end(), selected);
    const auto last = std::find_if(shown.rbegin(), shown.rend(), selected);
    Track* chosen = nullptr;
    // No shown track is selected, though a hidden one may be; it is ignored here and loses its
    // selection below.
    if (first == shown.end()) {
        chosen = next ? shown.front() : shown.back();
    } else if (next) {
        // With A, B, C, D shown and B and C selected, last stands on C and its base() on D, so
        // next picks D and previous picks A. With D selected, base() is the end and D itself is
        // kept.
        const auto after = last.base(); // one past the last selected
        chosen = after == shown.end() ? *last : *after;
    } else {
        chosen = first == shown.begin() ? *first : *std::prev(first);
    }
    // Walks hidden tracks as well, so exactly one track ends up selected. At the end of the list a
    // selection of C and D therefore shrinks to D alone.
    for (Track& track : state.session->tracks) {
        track.selected = &track == chosen;
    }
    return chosen->name;
}

std::vector<MenuItem> proToolsMenuItems()
{
    std::vector<MenuItem> items{
        MenuItem::inert({"Pro Tools", "About Pro Tools"}),
        MenuItem::inert({"Pro Tools", "Quit Pro Tools"}),
        MenuItem::inert({"File", "New Session..."}),
        MenuItem::inert({"File", "Open Session..."}),
        MenuItem::command({"File", "Close Session"}, {}, sessionOpen),
        MenuItem::command({"File", "Save"}, {}, sessionOpen),
        bounceMixMenuItem(),
        MenuItem::inert({"Edit", "Undo"}),
        MenuItem::inert({"Edit", "Cut"}),
        MenuItem::inert({"Edit", "Copy"}),
        MenuItem::inert({"Edit", "Paste"}),
        selectAllMenuItem(),
        StripSilenceWindow::menuItem(std::make_shared<StripSilenceWindow>()),
        MenuItem::viewSwitch({"View", "Track Number"}, true),
        MenuItem::viewSwitch({"View", "Edit Window Views", "I/O"}, false),
        MenuItem::viewSwitch({"View", "Edit Window Views", "Inserts A-E"}, true),
        MenuItem::viewSwitch({"View", "Edit Window Views", "Sends A-E"}, false),
        MenuItem::inert({"Track", "New..."}),
        MenuItem::command(
            {"Track", "Delete"},
            [](ProToolsInterface& ui) {
                // Read at each press, so a fault switched on after the menu was built still takes
                // effect.
                const bool withMembers = ui.proTools().faults().folderDeletionTakesMembers();
                ui.proTools().runUserCommand(
                    [withMembers](ProToolsState& state) { return deleteSelectedTracksOrFolders(state, withMembers); });
            },
            hasSelectedTrack),
        // Pro Tools' AudioSuite menu sits between Track and Options.
        NormalizeWindow::menuItem(std::make_shared<NormalizeWindow>()),
        MenuItem::viewSwitch({"Options", "Link Timeline and Edit Selection"}, true),
        MenuItem::inert({"Setup", "Playback Engine..."}),
        ioSetupMenuItem(),
        MenuItem::inert({"Setup", "Preferences..."}),
        MenuItem::inert({"Window", "Edit"}),
        MenuItem::inert({"Window", "Mix"}),
        ColorPaletteWindow::menuItem(std::make_shared<ColorPaletteWindow>()),
    };
    // Pro Tools' Event menu sits between Track and AudioSuite.
    const auto audioSuite = std::find_if(items.begin(), items.end(),
                                         [](const MenuItem& item) { return item.path.front() == "AudioSuite"; });
    // Kept in a variable because both iterators of the insert must come from the same vector; two
    // calls would give two.
    std::vector<MenuItem> event = timeOperationsMenuItems();
    // The insert may move the items in memory, so audioSuite must not be used after it. Were there
    // no AudioSuite item, the Event items would go at the end.
    items.insert(audioSuite, std::make_move_iterator(event.begin()), std::make_move_iterator(event.end()));
    // The three functions share one signature, which lets a single loop call them. Their items go
    // at the end of the list, and the path says which menu each belongs to: Scroll to Track's
    // begins with "Track".
    for (auto made : {scrollToTrackMenuItems, duplicateTracksMenuItems, trackWidthMenuItems}) {
        for (MenuItem& item : made()) {
            items.push_back(std::move(item));
        }
    }
    return items;
}

} // namespace ptsim
