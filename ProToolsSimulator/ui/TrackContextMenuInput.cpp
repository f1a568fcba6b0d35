// The keys and clicks an open track context menu takes, and what choosing an entry does.

#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/EditableText.h>
#include <ProToolsSimulator/ui/Notices.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>
#include <ProToolsSimulator/ui/internal/OutputMenuState.h>
#include <ProToolsSimulator/ui/internal/TrackContextMenuState.h>

#include <SystemKit/events/KeyEvent.h>
#include <SystemKit/events/KeyboardLayout.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace ptsim {

namespace ax = sk::ax;
using namespace std::chrono_literals;
using namespace trackmenu;

namespace {

// Typed characters within this long of each other make one prefix, as menus' type-ahead does.
constexpr auto typeAheadPause = 1s;

// Works byte by byte. The lambda takes unsigned char because std::tolower is undefined for a
// negative char, which the bytes of a multi-byte UTF-8 character can be.
std::string loweredInput(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    return text;
}

} // namespace

// Adds text to the running prefix and highlights the first entry whose title starts with it,
// ignoring case. "r" then "e" within a second looks for "re"; after a longer pause "e" starts a
// new prefix. With no match the highlight stays, and the prefix is kept, so the next quick
// character extends it. The caller holds mutex_ and has checked that levels_ is not empty.
void TrackContextMenuState::typeLocked(const std::string& text)
{
    const sk::MonotonicInstant now = ui_.clock().monotonicNow();
    if (now - lastTyped_ > typeAheadPause) {
        typed_.clear();
    }
    // The pause is measured from the latest character, not the first, so a long prefix may take
    // many seconds to type.
    lastTyped_ = now;
    typed_ += text;
    Level& level = levels_.back();
    const std::string wanted = loweredInput(typed_);
    for (std::size_t i = 0; i < level.entries.size(); ++i) {
        if (loweredInput(level.entries[i].title).starts_with(wanted)) {
            level.highlight = i;
            showHighlightLocked(level);
            return;
        }
    }
}

// Returns false only when no menu is open. An open menu takes even the keys it has no use for, and
// they count towards both countdowns at the end.
bool TrackContextMenuState::key(const sk::PostedEvent& event)
{
    std::unique_lock lock(mutex_);
    forgetGoneLocked();
    if (levels_.empty()) {
        return false;
    }
    const sk::KeyCode code = event.keyCode;
    Level& level = levels_.back();
    const std::size_t count = level.entries.size();
    if (code == sk::keyCode::upArrow || code == sk::keyCode::downArrow) {
        // Must be worked out before arrowRepeated_ is set below, or the first arrow would never
        // repeat. With firstArrowRepeats only the first arrow moves twice: from entry 1 of 5, Down
        // lands on 3, and the next Down on 4.
        const bool repeats = (switches_.firstArrowRepeats && !arrowRepeated_) || switches_.everyArrowRepeats;
        arrowRepeated_ = arrowRepeated_ || switches_.firstArrowRepeats;
        // The count check keeps an empty menu from reaching the remainder by zero and the count -
        // 1 below.
        for (int move = 0; count > 0 && move < (repeats ? 2 : 1); ++move) {
            // Up adds count before taking 1 away because the index is unsigned: from entry 0 of 5,
            // (0 + 5 - 1) % 5 gives 4.
            const bool down = code == sk::keyCode::downArrow;
            // Nothing highlighted: Down starts at the top, Up at the bottom; both go round the ends.
            const std::size_t at =
                level.highlight ? (down ? (*level.highlight + 1) % count : (*level.highlight + count - 1) % count)
                                : (down ? 0 : count - 1);
            level.highlight = at;
            showHighlightLocked(level);
        }
    } else if (code == sk::keyCode::rightArrow) {
        openSubmenuLocked();
    } else if (code == sk::keyCode::leftArrow) {
        // Left leaves a submenu but never closes the first level; Escape below closes that one
        // too.
        if (levels_.size() > 1 && !switches_.menusStayOpen) {
            closeLevelLocked();
        }
    } else if (code == sk::keyCode::escape) {
        if (!switches_.menusStayOpen) {
            closeLevelLocked();
        }
    } else if (code == sk::keyCode::returnKey || code == sk::keyCode::keypadEnter) {
        chooseLocked();
    } else if (code == 0 && !event.text.empty()) {
        // Text that comes without a key code is typed as it stands, before any look at the
        // modifier flags. Code 0 with no text goes on to the layout lookup below.
        typeLocked(utf8(event.text));
    } else if ((event.flags & (sk::eventFlags::command | sk::eventFlags::control)) == 0) {
        // The flags go into the lookup, so modifiers other than Command and Control can change the
        // character. Keys pressed with those two are held by the menu but never typed.
        if (const auto character = sk::KeyboardLayout::current()->character(code, event.flags)) {
            typeLocked(*character);
        }
    }
    // Zero means no countdown. The key has already had its effect, so with 3 left the third key
    // acts first and then the menu closes under the notice. If that key closed the menu itself,
    // the countdown is spent and no notice comes. takingNotice must be set whenever this count is
    // in use.
    if (keysLeft_ > 0 && --keysLeft_ == 0 && !levels_.empty()) {
        closeAllLocked();
        noticeLocked(*switches_.takingNotice, std::nullopt);
    }
    if (focusKeysLeft_ > 0 && --focusKeysLeft_ == 0) {
        // Copied while the lock is held, as switches_ may change once it is released. Nothing of
        // the menu's state may be touched after the unlock.
        const std::function<void()> takeFocus = switches_.takeFocus;
        lock.unlock(); // the desktop may hand keys back to this menu meanwhile
        takeFocus();
    }
    return true; // an open menu holds the keyboard
}

bool TrackContextMenuState::mouse(const sk::PostedEvent& event, ax::ElementId window)
{
    const ax::Point point{event.location.x, event.location.y};
    std::lock_guard lock(mutex_);
    forgetGoneLocked();
    if (event.type == sk::EventType::rightMouseDown) {
        // An open menu goes first, wherever the right click lands, so a second right click moves
        // the menu instead of stacking another.
        closeAllLocked();
        if (window == ui_.window(SessionWindows::Kind::edit)) {
            for (const ShownTrack& track : shownTracks(proTools_)) {
                const auto popUp = trackNamePopUp(ui_, track.name);
                const auto frame = popUp ? frameOf(*ui_.tree(), ui_.pid(), *popUp) : std::nullopt;
                // A frame that contains the point is not enough: the track must also be in view.
                if (frame && frameContains(*frame, point) && ui_.isTrackInView(track.name)) {
                    openLocked(track.id, point);
                    break;
                }
            }
        }
        return true; // the other context menus are not there: nothing else sees the click
    }
    if (levels_.empty()) {
        return false;
    }
    // Goes from the deepest level to the first, so a submenu lying over its parent gets the click.
    // Three levels are tried as 2, 1, 0.
    for (std::size_t depth = levels_.size(); depth-- > 0;) {
        if (!frameContains(levels_[depth].frame, point)) {
            continue;
        }
        // A click in a parent menu closes the submenus beyond it, which makes the clicked level
        // the last one. Opening a submenu and choosing both work on the last level.
        while (levels_.size() > depth + 1) {
            closeLevelLocked();
        }
        Level& level = levels_.back();
        for (std::size_t i = 0; i < level.entries.size(); ++i) {
            if (frameContains(level.entries[i].frame, point)) {
                level.highlight = i;
                showHighlightLocked(level);
                if (level.entries[i].kind == Entry::Kind::recall || level.entries[i].kind == Entry::Kind::folder
                    || level.entries[i].kind == Entry::Kind::moveTo) {
                    openSubmenuLocked();
                } else {
                    chooseLocked();
                }
                // Opening or choosing may have changed levels_, so neither the loop nor `level`
                // may be used after it.
                break;
            }
        }
        // A click inside a menu but on no entry is taken and leaves that menu open.
        return true;
    }
    closeAllLocked(); // the click that dismisses a menu does nothing else
    return true;
}

void TrackContextMenuState::chooseLocked()
{
    const Level& level = levels_.back();
    // A copy, because closing the menus below does away with the level that holds the entry.
    std::optional<Entry> chosen;
    if (level.highlight) {
        chosen = level.entries[*level.highlight];
    }
    // Closes even when nothing is highlighted. The track ids are worked out after this from
    // trackId_, so closing must leave that member as it is.
    if (!switches_.menusStayOpen) {
        closeAllLocked();
    }
    if (chosen && chosen->kind == Entry::Kind::destination) {
        moveToLocked(*chosen);
        return;
    }
    if (!chosen || chosen->kind != Entry::Kind::preset) {
        return; // only recalling a preset and "Move to" are modelled
    }
    const std::optional<TrackPreset> preset = readTrackPreset(chosen->path);
    if (!preset) {
        return;
    }
    const std::vector<std::string> trackIds = chosenTrackIdsLocked();
    std::vector<std::string> missing;
    // The result is used right after the call, so this relies on editSession running the edit
    // before it returns.
    proTools_.editSession([&](Session& session) { missing = applyTrackPreset(session, *preset, trackIds); });
    if (!missing.empty()) {
        noticeLocked(TrackContextMenuSwitches::Notice::missingPlugIns, static_cast<int>(missing.size()));
    }
    // A weak pointer, so that a waiting notice does not keep the menu's state alive; if the state
    // is gone or the interface has quit by then, nothing opens. These notices come whether or not
    // plug-ins were missing, and carry no count.
    const std::weak_ptr<TrackContextMenuState> weak = weak_from_this();
    for (const TrackContextMenuSwitches::LaterNotice& later : switches_.noticesAfterRecall) {
        ui_.runLater(later.after, [weak, notice = later.notice] {
            if (const auto self = weak.lock(); self && !self->ui_.hasQuit()) {
                // Nothing of the menu's own state is touched: no lock needed.
                openNotice(self->ui_, notice == TrackContextMenuSwitches::Notice::missingPlugIns
                                          ? missingPluginsNotice()
                                          : sessionNotesNotice());
            }
        });
    }
}

// The count goes into the missing plug-ins notice only; the session notes ignore it.
void TrackContextMenuState::noticeLocked(TrackContextMenuSwitches::Notice notice, std::optional<int> count)
{
    openNotice(ui_, notice == TrackContextMenuSwitches::Notice::missingPlugIns ? missingPluginsNotice(count)
                                                                               : sessionNotesNotice());
}

} // namespace ptsim
