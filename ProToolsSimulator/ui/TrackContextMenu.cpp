/*
 * Shows a track's context menu as a stack of levels, each a window element in the accessibility
 * tree with one child per entry, the innermost level last. Installing creates one state object per
 * interface, gives it the keys and clicks, and refits the show-menu action to the track pop-ups
 * after state changes. A request on a pop-up is traced back to its track, then opens the first
 * level; submenus are pushed on top and closed from the top down. The methods ending in Locked
 * take no lock themselves: showMenu holds mutex_ around its whole chain of calls.
 */
#include <ProToolsSimulator/ui/TrackContextMenu.h>

#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/Notices.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>
#include <ProToolsSimulator/ui/internal/OutputMenuState.h>
#include <ProToolsSimulator/ui/internal/PerInterface.h>
#include <ProToolsSimulator/ui/internal/StoredTree.h>
#include <ProToolsSimulator/ui/internal/TrackContextMenuState.h>

#include <SystemKit/accessibility/Names.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>

namespace ptsim {

namespace ax = sk::ax;
using namespace std::chrono_literals;

namespace {

constexpr const char* trackNameTitle = "Track name";
constexpr double menuWidth = 200;
constexpr double menuMargin = 4; // above the first entry and below the last
constexpr double entryHeight = 20;

// The interfaces' menus, so that a test's switch finds the one its interface holds.
PerInterface<TrackContextMenuState>& installedContextMenus()
{
    static PerInterface<TrackContextMenuState> menus;
    return menus;
}

// The kind, not the title, decides what an entry opens, so the recall entry works under whatever
// title the switches give it. Plain entries have no submenu.
std::vector<TrackContextMenuState::Entry> contextMenuEntries(const std::string& recallTitle)
{
    using Entry = TrackContextMenuState::Entry;
    std::vector<Entry> entries;
    for (const char* title :
         {"Hide", "Hide and Make Inactive", "Make Inactive", "Rename\u2026", "Duplicate\u2026", "Split into Mono"}) {
        entries.push_back({title, Entry::Kind::plain, {}, 0, {}, {}});
    }
    entries.push_back({std::string(moveToTitle), Entry::Kind::moveTo, {}, 0, {}, {}});
    for (const char* title : {"Delete", "Save Track Preset\u2026"}) {
        entries.push_back({title, Entry::Kind::plain, {}, 0, {}, {}});
    }
    entries.push_back({recallTitle, Entry::Kind::recall, {}, 0, {}, {}});
    entries.push_back({"Comments\u2026", Entry::Kind::plain, {}, 0, {}, {}});
    return entries;
}

} // namespace

namespace trackmenu {

// Copies the id, name and selection out while inspect holds the state, so callers can go on to
// query the tree afterwards. The result is empty without a session.
std::vector<ShownTrack> shownTracks(ProTools& proTools)
{
    std::vector<ShownTrack> tracks;
    proTools.inspect([&](const ProToolsState& state) {
        if (state.session) {
            for (const Track& track : state.session->tracks) {
                if (!track.hidden) {
                    tracks.push_back({track.id, track.name, track.selected});
                }
            }
        }
    });
    return tracks;
}

// Goes from the track's name to its header group in the Edit window, then takes the first child
// that has both the pop-up role and the expected title. A header without readable children gives
// no pop-up.
std::optional<ax::ElementId> trackNamePopUp(ProToolsInterface& ui, const std::string& trackName)
{
    const auto group = ui.headerGroup(SessionWindows::Kind::edit, trackName);
    if (!group) {
        return std::nullopt;
    }
    const ax::TreeBackend& tree = *ui.tree();
    const auto children = tree.storedAttribute(ui.pid(), *group, ax::attribute::children);
    for (const ax::Element& child :
         children ? children->elementList().value_or(std::vector<ax::Element>{}) : std::vector<ax::Element>{}) {
        if (tree.storedAttribute(ui.pid(), child.id(), ax::attribute::role) == ax::Value("AXPopUpButton")
            && tree.storedAttribute(ui.pid(), child.id(), ax::attribute::title) == ax::Value(trackNameTitle)) {
            return child.id();
        }
    }
    return std::nullopt;
}

} // namespace trackmenu

using namespace trackmenu;

void installTrackContextMenu(ProToolsInterface& ui)
{
    auto state = std::make_shared<TrackContextMenuState>(ui);
    installedContextMenus().set(ui, state);
    // The attach callback may still be waiting when the state is gone; holding it weakly makes the
    // late call do nothing instead of keeping the state alive.
    const std::weak_ptr<TrackContextMenuState> weak = state;
    const auto attach = [weak] {
        if (const auto self = weak.lock()) {
            self->attachToPopUps();
        }
    };
    // Headers come and go with the session; the interface makes them when it hears of a change,
    // which may be after this observer, so the pop-ups are fitted before the next message instead.
    followStateChanges<TrackContextMenuState>(
        ui.proTools(), state, [attach, tree = ui.tree(), pid = ui.pid()](TrackContextMenuState&, ProTools&) {
            tree->scheduleChange(pid, tree->clock().monotonicNow(), attach);
        });
    // Headers that are already there at installation may see no state change, so one fitting is
    // queued regardless.
    ui.runLater(0ns, attach);
    // The key and mouse handlers own the state jointly, so it lives at least as long as they do.
    ui.addKeyHandler([state](const sk::PostedEvent& event) { return state->key(event); });
    ui.addMouseHandler(
        [state](const sk::PostedEvent& event, ax::ElementId window) { return state->mouse(event, window); });
}

void setTrackContextMenuSwitches(ProToolsInterface& ui, TrackContextMenuSwitches switches)
{
    if (const auto state = installedContextMenus().find(ui)) {
        state->setSwitches(std::move(switches));
    }
}

TrackContextMenuState::TrackContextMenuState(ProToolsInterface& ui) : ui_(ui), proTools_(ui.proTools()) {}

void TrackContextMenuState::setSwitches(TrackContextMenuSwitches switches)
{
    std::lock_guard lock(mutex_);
    // With a notice set, a count of 0 becomes 1, so at least one key has to arrive first; without
    // a notice, -1 marks that nothing is being counted.
    keysLeft_ = switches.takingNotice ? std::max(1, switches.takesAfterKeys) : -1;
    // Counting needs both a positive number and a function to run; otherwise -1 turns it off. Both
    // counters are worked out before the switches are moved from below.
    focusKeysLeft_ = switches.focusTakenAfterKeys > 0 && switches.takeFocus ? switches.focusTakenAfterKeys : -1;
    arrowRepeated_ = false;
    switches_ = std::move(switches);
}

void TrackContextMenuState::attachToPopUps()
{
    if (ui_.hasQuit()) {
        return;
    }
    const std::weak_ptr<TrackContextMenuState> weak = weak_from_this();
    for (const ShownTrack& track : shownTracks(proTools_)) {
        if (const auto popUp = trackNamePopUp(ui_, track.name)) {
            // The action remembers the pop-up's element id rather than the track's name; the track
            // is looked up only when the action runs.
            ui_.tree()->addAction(ui_.pid(), *popUp, ax::action::showMenu, [weak, id = *popUp] {
                if (const auto self = weak.lock()) {
                    self->showMenu(id);
                }
            });
        }
    }
}

// Finds the track by recomputing each shown track's pop-up and comparing ids. A track with no
// pop-up compares unequal and is passed over, as is one whose header is out of view. The result is
// the track's id; centre may be null when only that is wanted.
std::optional<std::string> TrackContextMenuState::trackOfPopUpLocked(ax::ElementId popUp, ax::Point* centre) const
{
    for (const ShownTrack& track : shownTracks(proTools_)) {
        if (trackNamePopUp(ui_, track.name) != popUp || !ui_.isTrackInView(track.name)) {
            continue;
        }
        const auto frame = frameOf(*ui_.tree(), ui_.pid(), popUp);
        if (!frame) {
            return std::nullopt;
        }
        // A pop-up at (100, 40) measuring 80 by 20 gives the centre (140, 50).
        if (centre != nullptr) {
            *centre = {frame->position.x + frame->size.width / 2, frame->position.y + frame->size.height / 2};
        }
        return track.id;
    }
    return std::nullopt;
}

void TrackContextMenuState::showMenu(ax::ElementId popUp)
{
    std::lock_guard lock(mutex_);
    // Has to come before the check on levels_: a menu whose window was removed from outside would
    // otherwise still count as open and block this one.
    forgetGoneLocked();
    if (!switches_.showMenuOpens || !levels_.empty() || !ui_.openDialogs().empty()) {
        return;
    }
    ax::Point centre;
    if (const auto track = trackOfPopUpLocked(popUp, &centre)) {
        openLocked(*track, centre);
    }
}

bool TrackContextMenuState::openLocked(const std::string& trackId, ax::Point at)
{
    std::vector<Entry> entries = contextMenuEntries(switches_.recallTitle);
    // The height follows the number of entries: eleven give 2 * 4 + 20 * 11 = 228. The point
    // becomes the menu's top left corner.
    const WindowFrame frame{at, {menuWidth, 2 * menuMargin + entryHeight * static_cast<double>(entries.size())}};
    if (!openLevelLocked(std::move(entries), frame, std::nullopt)) {
        return false;
    }
    // Set only once the window exists, so a failed opening leaves the previous track and typed
    // text untouched.
    trackId_ = trackId;
    typed_.clear();
    return true;
}

bool TrackContextMenuState::openLevelLocked(std::vector<Entry> entries, WindowFrame frame,
                                            std::optional<ax::ElementId> parentEntry)
{
    ax::TreeBackend& tree = *ui_.tree();
    const ax::Pid pid = ui_.pid();
    Level level;
    level.frame = frame;
    std::optional<ax::ElementId> window;
    // The first level has no parent entry and therefore gets a window of its own whatever
    // submenuKind says. ownWindow records which way was taken, because closeLevelLocked must
    // remove the window the same way.
    if (parentEntry && switches_.submenuKind == TrackContextMenuSwitches::SubmenuKind::childWindow) {
        window = tree.addChild(pid, *parentEntry, std::string(ax::role::window));
        level.ownWindow = false;
        if (window) {
            placeElement(tree, pid, *window, frame);
        }
    } else {
        window = ui_.addWindow("", "AXDialog", frame);
    }
    if (!window) {
        return false;
    }
    level.window = *window;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = entries[i];
        entry.element = tree.addChild(pid, level.window, "AXMenuItem", entry.title).value_or(0);
        // In a menu at y = 100 the third entry (i = 2) starts at 100 + 4 + 40 = 144. The frame is
        // kept in the entry because openSubmenuLocked places a submenu by it.
        entry.frame = {{frame.position.x, frame.position.y + menuMargin + entryHeight * static_cast<double>(i)},
                       {menuWidth, entryHeight}};
        placeElement(tree, pid, entry.element, entry.frame);
        tree.setAttribute(pid, entry.element, "AXEnabled", ax::Value(true));
    }
    level.entries = std::move(entries);
    // A submenu opened from the keyboard comes up with its first entry highlighted.
    if (parentEntry && !level.entries.empty()) {
        level.highlight = 0;
    }
    levels_.push_back(std::move(level));
    showHighlightLocked(levels_.back());
    return true;
}

// Needs at least one open level, since it reads the innermost one without checking.
void TrackContextMenuState::openSubmenuLocked()
{
    Level& level = levels_.back();
    if (!level.highlight) {
        return;
    }
    const Entry entry = level.entries[*level.highlight];
    std::vector<Entry> entries;
    if (entry.kind == Entry::Kind::recall) {
        if (!switches_.homeFolder.empty()) {
            entries = folderEntriesLocked(switches_.homeFolder / trackPresetsFolder);
        }
    } else if (entry.kind == Entry::Kind::folder) {
        entries = folderEntriesLocked(entry.path);
    } else if (entry.kind == Entry::Kind::moveTo) {
        entries = moveToEntriesLocked();
    } else {
        return;
    }
    if (entries.empty()) {
        return; // nothing to show: the entry stays highlighted, as Pro Tools greys such a submenu
    }
    // The submenu starts at the parent's right edge, raised by the margin so that its first entry
    // lines up with the parent entry: for an entry at y = 144 the window is at 140 and its first
    // entry at 144 again. level refers into levels_, which the call below appends to, so it must
    // not be used after that call.
    const WindowFrame frame{{level.frame.position.x + level.frame.size.width, entry.frame.position.y - menuMargin},
                            {menuWidth, 2 * menuMargin + entryHeight * static_cast<double>(entries.size())}};
    // Letters typed in the parent menu must not count towards a match in the submenu.
    typed_.clear();
    openLevelLocked(std::move(entries), frame, entry.element);
}

void TrackContextMenuState::closeLevelLocked()
{
    if (levels_.empty()) {
        return;
    }
    // A copy, because pop_back destroys the stored level while its window id and ownWindow are
    // still needed.
    const Level level = levels_.back();
    levels_.pop_back();
    typed_.clear();
    if (level.ownWindow) {
        ui_.removeElement(level.window);
    } else {
        ui_.tree()->removeElement(ui_.pid(), level.window);
    }
}

void TrackContextMenuState::closeAllLocked()
{
    // Goes from the innermost level outwards, so a child window is removed before the entry it
    // hangs from.
    while (!levels_.empty()) {
        closeLevelLocked();
    }
}

void TrackContextMenuState::forgetGoneLocked()
{
    const ax::TreeBackend& tree = *ui_.tree();
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        // An element whose role can no longer be read is taken as gone. The search runs from the
        // outermost level, so with three levels and the second gone, the third is closed, the
        // second dropped and the first kept.
        if (!tree.storedAttribute(ui_.pid(), levels_[i].window, ax::attribute::role)) {
            // Closed behind Pro Tools' back: what hung from it goes too.
            while (levels_.size() > i + 1) {
                closeLevelLocked();
            }
            // Only popped, not closed: its window has already left the tree.
            levels_.pop_back();
            return;
        }
    }
}

void TrackContextMenuState::showHighlightLocked(Level& level)
{
    ax::TreeBackend& tree = *ui_.tree();
    const ax::Pid pid = ui_.pid();
    std::vector<ax::Element> highlighted;
    for (std::size_t i = 0; i < level.entries.size(); ++i) {
        // Without a highlight this is false for every entry, so the same loop also clears an
        // earlier selection, and the window's list becomes empty.
        const bool on = level.highlight == i;
        tree.setAttribute(pid, level.entries[i].element, "AXSelected", ax::Value(on));
        if (on) {
            highlighted.emplace_back(nullptr, pid, level.entries[i].element);
        }
    }
    tree.setAttribute(pid, level.window, "AXSelectedChildren", ax::Value::elements(highlighted));
    // Only the window's list is made unreadable; AXSelected on the entries is written either way.
    if (!switches_.highlightReadable) {
        tree.setUnreadable(pid, level.window, "AXSelectedChildren");
    }
}

} // namespace ptsim
