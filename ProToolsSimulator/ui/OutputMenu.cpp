/*
 * Opens a menu of output routes when a track's output pop-up is clicked in the Edit window, and
 * writes the chosen route to the tracks the menu was opened for. Each interface gets one shared
 * state, whose key and mouse handlers take the lock and then call the "Locked" methods, which rely
 * on it being held. Events go to the open menu first, then to the search window, and only a click
 * with neither open can open a menu. The menu exists twice, as a record here and as elements in
 * the tree, so each event first drops a record whose element has gone.
 */
#include <ProToolsSimulator/ui/OutputMenu.h>

#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>
#include <ProToolsSimulator/ui/internal/OutputMenuState.h>
#include <ProToolsSimulator/ui/internal/PerInterface.h>
#include <ProToolsSimulator/ui/internal/StoredTree.h>

#include <SystemKit/accessibility/Names.h>
#include <SystemKit/events/KeyEvent.h>

#include <algorithm>
#include <map>
#include <utility>

namespace ptsim {

namespace ax = sk::ax;

namespace {

constexpr const char* noOutputTitle = "no output";
constexpr const char* searchEntryTitle = "Search\u2026";
constexpr const char* audioIOTitle = "Audio IO";
constexpr const char* outputPopUpTitle = "Audio Output Path selector";
// The menu lists this many routes itself, the others being reached through Search Outputs; with
// its two entries above them, ten Up Arrows always reach its top.
constexpr std::size_t menuRoutes = 6;
constexpr double menuWidth = 180;
constexpr double menuMargin = 4; // above the first entry and below the last, as menus draw them
constexpr double entryHeight = 20;

// The interfaces' menus, so that a test's switch finds the one its interface holds.
PerInterface<OutputMenuState>& installed()
{
    static PerInterface<OutputMenuState> menus;
    return menus;
}

// Looks at direct children only and returns the first whose role and title both match exactly.
std::optional<ax::ElementId> childWith(const ax::TreeBackend& tree, ax::Pid pid, ax::ElementId parent,
                                       const std::string& role, const std::string& title)
{
    for (const ax::ElementId child : childIds(tree, pid, parent)) {
        if (tree.storedAttribute(pid, child, ax::attribute::role) == ax::Value(role)
            && tree.storedAttribute(pid, child, ax::attribute::title) == ax::Value(title)) {
            return child;
        }
    }
    return std::nullopt;
}

// A track whose header shows an output pop-up: folders, VCAs and MIDI tracks carry no audio.
bool hasOutput(const Track& track)
{
    switch (track.type) {
    case TrackType::vca:
    case TrackType::basicFolder:
    case TrackType::midi:
        return false;
    default:
        // Other track types count too only if their format has at least one channel.
        return channelCount(track.format) > 0;
    }
}

// A copy of what a click needs to know about a track, so that the header lookups can run after
// inspect() has returned.
struct ShownTrack {
    std::string id;
    std::string name;
    std::string output;
    bool selected = false;
    bool routable = false;
};

// Hidden tracks are left out, and without a session the list is empty.
std::vector<ShownTrack> shownTracks(ProTools& proTools)
{
    std::vector<ShownTrack> tracks;
    proTools.inspect([&](const ProToolsState& state) {
        if (!state.session) {
            return;
        }
        for (const Track& track : state.session->tracks) {
            if (!track.hidden) {
                tracks.push_back({track.id, track.name, track.output, track.selected, hasOutput(track)});
            }
        }
    });
    return tracks;
}

} // namespace

// The left and top edges belong to the frame, the right and bottom ones do not. A frame at y 100
// with height 20 holds 100 but not 120, so a point on the border of two stacked entries falls in
// the lower one alone.
bool frameContains(const WindowFrame& frame, ax::Point point)
{
    return point.x >= frame.position.x && point.x < frame.position.x + frame.size.width && point.y >= frame.position.y
           && point.y < frame.position.y + frame.size.height;
}

void placeElement(ax::TreeBackend& tree, ax::Pid pid, ax::ElementId element, const WindowFrame& frame)
{
    tree.setAttribute(pid, element, ax::attribute::position, ax::Value(frame.position));
    tree.setAttribute(pid, element, ax::attribute::size, ax::Value(frame.size));
}

// Both handlers hold the state by shared pointer, so it lives at least as long as they do. The
// state refers to the interface in turn, without owning it.
void installOutputMenu(ProToolsInterface& ui)
{
    auto state = std::make_shared<OutputMenuState>(ui);
    installed().set(ui, state);
    ui.addKeyHandler([state](const sk::PostedEvent& event) { return state->key(event); });
    ui.addMouseHandler(
        [state](const sk::PostedEvent& event, ax::ElementId window) { return state->mouse(event, window); });
}

// Does nothing for an interface on which no output menu was installed.
void setOutputMenuBehaviour(ProToolsInterface& ui, OutputMenuBehaviour behaviour)
{
    if (const auto state = installed().find(ui)) {
        state->setBehaviour(behaviour);
    }
}

// The countdowns start afresh with each call, even when the same behaviour is set again. A menu
// that is already open stays open.
void OutputMenuState::setBehaviour(OutputMenuBehaviour behaviour)
{
    std::lock_guard lock(mutex_);
    behaviour_ = behaviour;
    entryMissingLeft_ = behaviour.entryMissingTimes;
    ignoredLeft_ = behaviour.ignoredChoices;
}

// True means the key was taken. Menu and search records whose elements have left the tree are
// dropped first, or a menu that is gone would go on swallowing keys.
bool OutputMenuState::key(const sk::PostedEvent& event)
{
    std::lock_guard lock(mutex_);
    if (menu_ && !existsLocked(menu_->element)) {
        menu_.reset(); // closed behind Pro Tools' back
    }
    if (search_ && !existsLocked(search_->window)) {
        search_.reset();
    }
    if (menu_) {
        return menuKeyLocked(event) == KeyOutcome::taken;
    }
    return search_ && searchKeyLocked(event);
}

bool OutputMenuState::mouse(const sk::PostedEvent& event, ax::ElementId window)
{
    const ax::Point point{event.location.x, event.location.y};
    std::lock_guard lock(mutex_);
    if (menu_ && !existsLocked(menu_->element)) {
        menu_.reset();
    }
    if (search_ && !existsLocked(search_->window)) {
        search_.reset();
    }
    if (menu_) {
        return menuMouseLocked(point);
    }
    if (search_) {
        // A pop-up does not open its menu while the window is up.
        return searchMouseLocked(point, window);
    }
    return openMenuAtLocked(event, window);
}

bool OutputMenuState::existsLocked(ax::ElementId element) const
{
    return ui_.tree()->storedAttribute(ui_.pid(), element, ax::attribute::role).has_value();
}

// Outputs come before buses, and of equal names the first is kept: outputs A, B and buses B, C
// give A, B, C. Without a session the list is empty.
std::vector<IOPath> OutputMenuState::routesLocked() const
{
    IOSetup io;
    ui_.proTools().inspect([&io](const ProToolsState& state) {
        if (state.session) {
            io = state.session->io;
        }
    });
    // A bus that carries its output's name is that output's own: listed once.
    std::vector<IOPath> routes;
    for (const std::vector<IOPath>* paths : {&io.outputs, &io.buses}) {
        for (const IOPath& path : *paths) {
            if (std::none_of(routes.begin(), routes.end(),
                             [&](const IOPath& seen) { return seen.name == path.name; })) {
                routes.push_back(path);
            }
        }
    }
    return routes;
}

// ignoredLeft_ decides whether the choice counts. At 2, this choice and the next are dropped and
// the third is applied; a negative number is never counted down, so it drops every choice. Tracks
// are matched by id, and an id no longer in the session is passed over. An empty route means no
// output.
void OutputMenuState::applyLocked(const std::string& route, const std::vector<std::string>& trackIds)
{
    if (ignoredLeft_ != 0) {
        if (ignoredLeft_ > 0) {
            --ignoredLeft_;
        }
        return;
    }
    ui_.proTools().editSession([&](Session& session) {
        for (Track& track : session.tracks) {
            if (std::find(trackIds.begin(), trackIds.end(), track.id) != trackIds.end()) {
                track.output = route;
            }
        }
    });
}

bool OutputMenuState::openMenuAtLocked(const sk::PostedEvent& event, ax::ElementId window)
{
    const auto edit = ui_.window(SessionWindows::Kind::edit);
    if (!edit || window != *edit || !ui_.openDialogs().empty()) {
        return false; // a modal dialog holds Pro Tools
    }
    const ax::Point point{event.location.x, event.location.y};
    const ax::TreeBackend& tree = *ui_.tree();
    const std::vector<ShownTrack> tracks = shownTracks(ui_.proTools());
    // Each shown track's pop-up is found by walking from its header group through "Audio IO", and
    // a lookup that fails at any step just rules that track out. The view check keeps a track
    // scrolled out of sight from catching the click.
    const auto clicked = std::find_if(tracks.begin(), tracks.end(), [&](const ShownTrack& track) {
        const auto group = ui_.headerGroup(SessionWindows::Kind::edit, track.name);
        const auto io = group ? childWith(tree, ui_.pid(), *group, "AXGroup", audioIOTitle) : std::nullopt;
        const auto popUp = io ? childWith(tree, ui_.pid(), *io, "AXPopUpButton", outputPopUpTitle) : std::nullopt;
        const auto frame = popUp ? frameOf(tree, ui_.pid(), *popUp) : std::nullopt;
        return frame && frameContains(*frame, point) && ui_.isTrackInView(track.name);
    });
    if (clicked == tracks.end()) {
        return false;
    }
    // The click hit a pop-up, so it is taken even though no menu comes up.
    if (!behaviour_.menuOpens) {
        return true;
    }
    // Shift+Option applies the choice to the selected tracks as well.
    const bool shift = (event.flags & sk::eventFlags::shift) != 0;
    const bool option = (event.flags & sk::eventFlags::option) != 0;
    // The clicked track is always included and comes first, selected or not. The others join only
    // if both modifiers are down and they are selected and have an output.
    std::vector<std::string> trackIds{clicked->id};
    for (const ShownTrack& track : tracks) {
        if (track.id != clicked->id && track.routable && option && shift && track.selected) {
            trackIds.push_back(track.id);
        }
    }
    openMenuLocked(point, std::move(trackIds), clicked->output);
    return true;
}

void OutputMenuState::openMenuLocked(ax::Point at, std::vector<std::string> trackIds, const std::string& current)
{
    Menu menu;
    menu.trackIds = std::move(trackIds);
    menu.entries.push_back({Entry::Kind::noOutput, {}, 0, {}});
    menu.entries.push_back({Entry::Kind::search, {}, 0, {}});
    for (const IOPath& path : routesLocked()) {
        // The two fixed entries count towards the size, so the list stops at 2 + 6 = 8 entries.
        if (menu.entries.size() >= 2 + menuRoutes) {
            break;
        }
        menu.entries.push_back({Entry::Kind::route, path.name, 0, {}});
    }
    // With all eight entries the height is 2 × 4 + 20 × 8 = 168.
    menu.frame = {at, {menuWidth, 2 * menuMargin + entryHeight * static_cast<double>(menu.entries.size())}};

    ax::TreeBackend& tree = *ui_.tree();
    const ax::Pid pid = ui_.pid();
    std::optional<ax::ElementId> element;
    if (behaviour_.menuKind == OutputMenuBehaviour::MenuKind::dialogWindow) {
        element = ui_.addWindow("", "AXDialog", menu.frame);
    } else if (!ui_.hasQuit()) {
        // A plain menu hangs directly under the application, and is not added once Pro Tools has
        // quit.
        element = tree.addChild(pid, ax::Element::applicationId, std::string(ax::role::menu));
        if (element) {
            placeElement(tree, pid, *element, menu.frame);
        }
    }
    if (!element) {
        // menu_ stays unset, so later keys and clicks are not taken for a menu that never
        // appeared.
        return;
    }
    menu.element = *element;
    for (std::size_t i = 0; i < menu.entries.size(); ++i) {
        Entry& entry = menu.entries[i];
        const std::string title = entry.kind == Entry::Kind::noOutput ? noOutputTitle
                                  : entry.kind == Entry::Kind::search ? searchEntryTitle
                                                                      : entry.route;
        entry.element = tree.addChild(pid, menu.element, "AXMenuItem", title).value_or(0);
        // For a menu opened at y 100, entry 2 (the first route) starts at 100 + 4 + 40 = 144 and
        // ends before 164. Clicks are matched against these same frames.
        entry.frame = {{at.x, at.y + menuMargin + entryHeight * static_cast<double>(i)}, {menuWidth, entryHeight}};
        placeElement(tree, pid, entry.element, entry.frame);
        // The track's own route comes up highlighted.
        if (entry.kind == Entry::Kind::route && entry.route == current) {
            menu.highlight = i;
        }
    }
    // The record has to be in place before the highlight is shown, because showHighlightLocked
    // reads menu_.
    menu_ = std::move(menu);
    showHighlightLocked();
}

void OutputMenuState::closeMenuLocked()
{
    if (menu_) {
        // The id is copied out because reset() destroys the record that holds it. Calling this
        // with no menu open does nothing.
        const ax::ElementId element = menu_->element;
        menu_.reset();
        ui_.removeElement(element);
    }
}

// Needs an open menu. Every entry is rewritten, which clears the old highlight; with nothing
// highlighted all read false and the menu's list of selected children is empty.
void OutputMenuState::showHighlightLocked()
{
    ax::TreeBackend& tree = *ui_.tree();
    const ax::Pid pid = ui_.pid();
    std::vector<ax::Element> highlighted;
    for (std::size_t i = 0; i < menu_->entries.size(); ++i) {
        const bool on = menu_->highlight == i;
        tree.setAttribute(pid, menu_->entries[i].element, "AXSelected", ax::Value(on));
        if (on) {
            highlighted.emplace_back(nullptr, pid, menu_->entries[i].element);
        }
    }
    tree.setAttribute(pid, menu_->element, "AXSelectedChildren", ax::Value::elements(highlighted));
}

OutputMenuState::KeyOutcome OutputMenuState::menuKeyLocked(const sk::PostedEvent& event)
{
    const sk::KeyCode code = event.keyCode;
    // A menu has at least its two fixed entries, so this cannot wrap below zero.
    const std::size_t last = menu_->entries.size() - 1;
    if (code == sk::keyCode::upArrow || code == sk::keyCode::downArrow) {
        if (behaviour_.closesUnderArrows) {
            closeMenuLocked();
            return KeyOutcome::taken;
        }
        // Nothing highlighted: Down starts at the top, Up at the bottom.
        const std::optional<std::size_t> at = menu_->highlight;
        // The highlight stops at both ends and does not wrap: with eight entries, Up from 0 stays
        // at 0 and Down from 7 stays at 7.
        if (code == sk::keyCode::upArrow) {
            menu_->highlight = at ? (*at > 0 ? *at - 1 : 0) : last;
        } else {
            menu_->highlight = at ? std::min(*at + 1, last) : 0;
        }
        showHighlightLocked();
    } else if (code == sk::keyCode::escape) {
        closeMenuLocked();
    } else if (code == sk::keyCode::keypadEnter && !behaviour_.searchOpens) {
        // The menu lets it through: it reaches the Edit window beneath.
        closeMenuLocked();
        return KeyOutcome::passedOn;
    } else if (code == sk::keyCode::keypadEnter || code == sk::keyCode::returnKey) {
        chooseLocked(menu_->highlight);
    }
    return KeyOutcome::taken; // an open menu holds the keyboard
}

// No index, as when Return is pressed with nothing highlighted, closes the menu and changes no
// track.
void OutputMenuState::chooseLocked(std::optional<std::size_t> index)
{
    if (!index) {
        closeMenuLocked();
        return;
    }
    // The entry and the track ids are copied before the menu closes, since closing destroys the
    // record they sit in. Closing first also means the menu is gone before a search window opens.
    const Entry entry = menu_->entries[*index];
    std::vector<std::string> trackIds = menu_->trackIds;
    closeMenuLocked();
    switch (entry.kind) {
    case Entry::Kind::noOutput:
        applyLocked({}, trackIds);
        break;
    case Entry::Kind::search:
        // The search gets the same track ids, so the set fixed by the opening click carries over
        // to it.
        openSearchLocked(std::move(trackIds));
        break;
    case Entry::Kind::route:
        applyLocked(entry.route, trackIds);
        break;
    }
}

// Every click is taken while the menu is open, inside or out. One in the 4-point margin above the
// first entry or below the last matches no entry and leaves the menu up.
bool OutputMenuState::menuMouseLocked(ax::Point point)
{
    if (!frameContains(menu_->frame, point)) {
        closeMenuLocked(); // the click that dismisses a menu does nothing else
        return true;
    }
    for (std::size_t i = 0; i < menu_->entries.size(); ++i) {
        if (frameContains(menu_->entries[i].frame, point)) {
            chooseLocked(i);
            return true;
        }
    }
    return true; // its margin
}

} // namespace ptsim
