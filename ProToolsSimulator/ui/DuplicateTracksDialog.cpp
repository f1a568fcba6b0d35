/*
 * Simulates the Track menu's duplicate command and its dialog, with misbehaviours chosen through
 * the behaviour struct. A press of the menu item leads, at once or after a delay, to
 * openDuplicateTracksDialog, which builds a plain dialog and then lets adjust rework its count
 * field, checkboxes and buttons. One Shown per dialog carries the state that the tree's actions,
 * the scheduled close and the close callback share. Copies are made by two routes: OK goes through
 * confirm and its delay, Return through the close callback, and both end in makeCopies, which acts
 * once.
 */
#include <ProToolsSimulator/ui/DuplicateTracksDialog.h>

#include <ProToolsSimulator/model/SessionDuplicate.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>
#include <ProToolsSimulator/ui/ProToolsMenus.h>
#include <ProToolsSimulator/ui/internal/StoredTree.h>

#include <SystemKit/accessibility/Names.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

namespace ptsim {

namespace {

namespace ax = sk::ax;

using Behaviour = DuplicateTracksBehaviour;

constexpr const char* ellipsisTitle = "Duplicate\u2026";
constexpr const char* fullStopsTitle = "Duplicate...";
constexpr const char* dialogTitle = "Duplicate Tracks";
constexpr double checkBoxHeight = 22;

// The path keeps the ellipsis spelling even when the item's title is changed to full stops.
const std::vector<std::string>& itemPath()
{
    static const std::vector<std::string> path{"Track", ellipsisTitle};
    return path;
}

// Looks for both spellings, because setDuplicateTracksBehaviour may already have given the item
// either title.
std::optional<ax::ElementId> menuItemElement(ProToolsInterface& ui)
{
    return menuBarItem(*ui.tree(), ui.pid(), ui.menuBar(), "Track", {ellipsisTitle, fullStopsTitle});
}

// The count as Pro Tools reads its field: the leading digits; 1 when there are none.
int countIn(const std::string& text)
{
    std::string digits;
    for (const char c : text) {
        // At most four digits are taken, so std::stoi cannot overflow: "12 tracks" gives 12 and
        // "12345" gives 1234. The cast is needed because isdigit is undefined for negative char
        // values, which UTF-8 bytes can be.
        if (!std::isdigit(static_cast<unsigned char>(c)) || digits.size() >= 4) {
            break;
        }
        digits += c;
    }
    // A typed "0" also becomes 1.
    return digits.empty() ? 1 : std::max(1, std::stoi(digits));
}

// One open dialog. The dialog's close callback holds it; the tree's actions hold it weakly, so
// that it goes with the dialog (and with the interface). Not locked: only the tree's actions, its
// scheduled changes and the dialog's close reach it, all on the thread that talks to the tree.
struct Shown {
    Behaviour behaviour;
    ProToolsInterface* ui = nullptr;
    // Filled in only after openDialog has returned, since the element does not exist when Shown is
    // created.
    ax::ElementId dialog = 0;
    ax::ElementId count = 0;
    std::map<std::string, int> ticks; // the shown checkboxes' values, kept past the dialog's close
    // Set by the first OK press; from then on further OK presses and checkbox presses change
    // nothing.
    bool confirming = false;
    bool made = false;

    // The title must be spelled exactly as in duplicateOptionTitles: an unknown title, like a
    // checkbox left out of the dialog, reads as clear.
    bool ticked(const std::string& title) const
    {
        const auto tick = ticks.find(title);
        return tick != ticks.end() && tick->second != 0; // mixed counts as ticked
    }

    void makeCopies(const std::string& countText)
    {
        if (made) {
            return;
        }
        // Set before the command runs, so that the close which follows an OK cannot make a second
        // set of copies.
        made = true;
        DuplicateOptions options;
        options.count = countIn(countText);
        options.activePlaylist = ticked("Active Playlist");
        options.inserts = ticked("Inserts");
        options.afterLastSelected = ticked("Insert after last selected track");
        options.extraCopies = behaviour.extraCopies;
        options.copyType = behaviour.copyType;
        const std::optional<std::string> meanwhile = behaviour.trackAddedMeanwhile;
        // The command captures its own copies of the options and the name, so it does not depend
        // on this Shown still being alive.
        ui->proTools().runUserCommand([options, meanwhile](ProToolsState& state) -> std::vector<SessionEvent> {
            if (state.session) {
                duplicateSelectedTracks(*state.session, options);
                // Added after the duplication, so the extra track stands behind the copies at the
                // end of the list and does not affect where they go.
                if (meanwhile) {
                    state.session->tracks.push_back(makeTrack(*meanwhile));
                }
            }
            return {};
        });
    }

    // Asks the interface rather than keeping a flag, so a close by whatever route is noticed.
    bool isOpen() const
    {
        const auto open = ui->openDialogs();
        return std::find(open.begin(), open.end(), dialog) != open.end();
    }

    // OK: the progress indicator, then after a while the copies and the dialog's close.
    void confirm(const std::shared_ptr<Shown>& self)
    {
        if (confirming) {
            return;
        }
        confirming = true;
        ax::TreeBackend& tree = *ui->tree();
        // The indicator is only for show: if it cannot be added, the confirmation goes on all the
        // same.
        if (const auto progress = tree.addChild(ui->pid(), dialog, "AXProgressIndicator")) {
            tree.setAttribute(ui->pid(), *progress, ax::attribute::value, 0.0);
        }
        if (behaviour.neverCloses) {
            return;
        }
        // The weak pointer keeps the scheduled change from prolonging Shown's life. If the dialog
        // was closed during the delay, for example by Cancel, nothing is copied.
        ui->runLater(behaviour.closingDelay, [weak = std::weak_ptr<Shown>(self)] {
            const auto alive = weak.lock();
            if (!alive || !alive->isOpen()) {
                return;
            }
            // The count is read when the delay ends, not when OK is pressed, so a value written in
            // between is the one used. Unreadable text becomes an empty string, which countIn
            // turns into 1.
            const auto text = alive->ui->tree()->storedAttribute(alive->ui->pid(), alive->count, ax::attribute::value);
            alive->makeCopies(text && text->text() ? *text->text() : std::string());
            alive->ui->closeDialog(alive->dialog);
        });
    }
};

DialogSpec dialogShown(const Behaviour& behaviour)
{
    DialogSpec shown;
    shown.title = dialogTitle;
    shown.texts = {"Number of duplicates:"};
    shown.fields = {{"Number of duplicates", behaviour.initialCount}};
    shown.cancelButton = behaviour.cancel == Behaviour::Button::missing ? std::string() : "Cancel";
    // Without a Cancel button, Escape is what still dismisses the dialog.
    shown.closesOnEscape = behaviour.cancel == Behaviour::Button::missing;
    shown.closeButton = false;
    shown.ignoresReturn = behaviour.ignoresReturn;
    // A locked field needs this as well as the unsettable value that adjust gives it, since typing
    // would otherwise still reach it.
    shown.ignoresKeys = behaviour.countField == Behaviour::CountField::locked;
    return shown;
}

void addCheckBoxes(ProToolsInterface& ui, const std::shared_ptr<Shown>& shown, ax::Point below)
{
    ax::TreeBackend& tree = *ui.tree();
    const ax::Pid pid = ui.pid();
    // Pro Tools groups the options in a box, two levels down.
    const auto box = tree.addChild(pid, shown->dialog, "AXGroup", "Data to duplicate");
    const auto inner = box ? tree.addChild(pid, *box, "AXGroup") : std::nullopt;
    // Without the inner group no ticks are recorded, so makeCopies sees each option as clear.
    if (!inner) {
        return;
    }
    // The first box sits 40 below the count field and each further one 22 lower: with the field at
    // y 100, they start at 140, 162 and 184. A box that is left out takes no row, because it is
    // skipped before y advances.
    double y = below.y + 40;
    const std::weak_ptr<Shown> weak = shown;
    for (const std::string& title : duplicateOptionTitles()) {
        if (shown->behaviour.missingCheckBoxes.contains(title)) {
            continue;
        }
        const auto id = tree.addChild(pid, *inner, "AXCheckBox", title);
        if (!id) {
            continue;
        }
        const auto tick = shown->behaviour.ticks.find(title);
        const int value = tick == shown->behaviour.ticks.end() ? 0 : tick->second;
        tree.setAttribute(pid, *id, ax::attribute::value, value);
        tree.setAttribute(pid, *id, ax::attribute::position, ax::Point{below.x, y});
        tree.setAttribute(pid, *id, ax::attribute::size, ax::Size{220, checkBoxHeight});
        y += checkBoxHeight;
        // Recorded before the failing boxes are skipped, so that a box which cannot be pressed
        // still counts with its starting value.
        shown->ticks.emplace(title, value);
        if (shown->behaviour.failingCheckBoxes.contains(title)) {
            continue; // no AXPress: performing it fails
        }
        tree.addAction(pid, *id, ax::action::press, [weak, id = *id, title] {
            const auto self = weak.lock();
            if (!self || self->confirming) {
                return;
            }
            int& tick = self->ticks[title];
            // Values go 0 to 1, 1 to 0 and 2 to 1. The map and the element are updated together,
            // as makeCopies reads only the map.
            tick = tick == 1 ? 0 : 1; // a mixed box becomes ticked
            self->ui->tree()->setAttribute(self->ui->pid(), id, ax::attribute::value, tick);
        });
    }
}

// A text field five groups down, listed first, shown below the count field.
void addDecoyField(ProToolsInterface& ui, ax::ElementId dialog, ax::Point countAt)
{
    ax::TreeBackend& tree = *ui.tree();
    const ax::Pid pid = ui.pid();
    const auto outer = tree.addChild(pid, dialog, "AXGroup");
    if (!outer) {
        return;
    }
    // Moved to the front so that a search in child order meets this field before the count field.
    tree.moveChild(pid, *outer, 0);
    ax::ElementId parent = *outer;
    // Adds four groups inside the outer one, five in all; a group that cannot be added just makes
    // the nesting shallower.
    for (int level = 1; level < 5; ++level) {
        parent = tree.addChild(pid, parent, "AXGroup").value_or(parent);
    }
    if (const auto field = tree.addChild(pid, parent, "AXTextField")) {
        tree.setAttribute(pid, *field, ax::attribute::value, "0");
        // The eight checkboxes end at most 216 below the count field (40 + 8 × 22), so 240 places
        // the decoy under them too.
        tree.setAttribute(pid, *field, ax::attribute::position, ax::Point{countAt.x - 10, countAt.y + 240});
        tree.setAttribute(pid, *field, ax::attribute::size, ax::Size{80, 22});
    }
}

// Runs once, right after the dialog opens. The count field is looked up before the decoy is added,
// so the lookup cannot pick the decoy.
void adjust(ProToolsInterface& ui, const std::shared_ptr<Shown>& shown)
{
    ax::TreeBackend& tree = *ui.tree();
    const ax::Pid pid = ui.pid();
    const Behaviour& behaviour = shown->behaviour;
    const std::weak_ptr<Shown> weak = shown;
    shown->count = childWith(tree, pid, shown->dialog, ax::attribute::role, {"AXTextField"}).value_or(0);
    const auto countAt = tree.storedAttribute(pid, shown->count, ax::attribute::position);
    const ax::Point at = countAt && countAt->point() ? *countAt->point() : ax::Point{0, 0};
    switch (behaviour.countField) {
    case Behaviour::CountField::settable:
        break;
    case Behaviour::CountField::refused:
    case Behaviour::CountField::locked:
        tree.setSettable(pid, shown->count, ax::attribute::value, false);
        break;
    case Behaviour::CountField::ignored:
        // The callback reports success without storing anything, so the writer learns of the
        // failure only by reading the field back.
        tree.setWriteCallback(pid, shown->count, ax::attribute::value,
                              [](const ax::Value&) { return ax::Status::success; });
        break;
    }
    addCheckBoxes(ui, shown, at);
    if (behaviour.decoyField) {
        addDecoyField(ui, shown->dialog, at);
    }

    const auto ok = childWith(tree, pid, shown->dialog, ax::attribute::title, {"OK"});
    if (ok) {
        switch (behaviour.ok) {
        case Behaviour::Button::missing:
            // The dialog keeps its default outcome: Return still confirms it.
            tree.setAttribute(pid, shown->dialog, "AXDefaultButton", ax::Value());
            ui.removeElement(*ok);
            break;
        case Behaviour::Button::pressFails:
            tree.removeAction(pid, *ok, ax::action::press);
            break;
        case Behaviour::Button::shown:
        case Behaviour::Button::untitled:
            // OK's press leads to confirm, which delays the copies and the close.
            tree.addAction(pid, *ok, ax::action::press, [weak] {
                if (const auto self = weak.lock()) {
                    self->confirm(self);
                }
            });
            break;
        }
    }
    // A missing Cancel needs no case here, as dialogShown never asked for one. The title is
    // cleared only after it has served to find the button.
    const auto cancel = childWith(tree, pid, shown->dialog, ax::attribute::title, {"Cancel"});
    if (cancel && behaviour.cancel == Behaviour::Button::pressFails) {
        tree.removeAction(pid, *cancel, ax::action::press);
    } else if (cancel && behaviour.cancel == Behaviour::Button::untitled) {
        tree.setAttribute(pid, *cancel, ax::attribute::title, "");
    }
}

// The item's press holds the behaviour as long as the menu holds the item; a late opening finds
// it gone once the interface went.
MenuItem menuItem(Behaviour behaviour)
{
    // Shared, so that the item's press and a pending opening use one unchanging set of settings.
    auto held = std::make_shared<const Behaviour>(std::move(behaviour));
    return MenuItem::command(
        itemPath(),
        [held](ProToolsInterface& ui) {
            const Behaviour& wanted = *held;
            if (!wanted.opens) {
                return;
            }
            // A zero or negative delay opens the dialog within the press itself, without going
            // through the clock.
            if (wanted.openingDelay <= std::chrono::nanoseconds::zero()) {
                openDuplicateTracksDialog(ui, wanted);
                return;
            }
            // The raw interface pointer is used only once the weak pointer has been locked.
            ui.runLater(wanted.openingDelay, [target = &ui, weak = std::weak_ptr<const Behaviour>(held)] {
                if (const auto alive = weak.lock()) {
                    openDuplicateTracksDialog(*target, *alive);
                }
            });
        },
        hasSelectedTrack);
}

} // namespace

// These strings are also the keys for ticks, missingCheckBoxes and failingCheckBoxes, and
// makeCopies repeats three of them literally, so a changed title must be changed there too.
const std::vector<std::string>& duplicateOptionTitles()
{
    static const std::vector<std::string> titles{"Active Playlist",
                                                 "Alternate Playlists",
                                                 "Automation",
                                                 "Inserts",
                                                 "Sends",
                                                 "Markers",
                                                 "Group assignments",
                                                 "Insert after last selected track"};
    return titles;
}

std::vector<MenuItem> duplicateTracksMenuItems()
{
    return {menuItem({})};
}

void setDuplicateTracksBehaviour(ProToolsInterface& ui, DuplicateTracksBehaviour behaviour)
{
    // Both flags are read first because the behaviour is moved into the menu item below.
    const bool fullStops = behaviour.threeFullStops;
    const bool pressFails = behaviour.itemPressFails;
    ui.addMenuItem(menuItem(std::move(behaviour)));
    if (const auto item = menuItemElement(ui)) {
        // Set for either spelling, so a later call without full stops brings the ellipsis back.
        ui.tree()->setAttribute(ui.pid(), *item, ax::attribute::title, fullStops ? fullStopsTitle : ellipsisTitle);
        if (pressFails) {
            // For the rest of the interface's life: the menu bar wires its items' presses once.
            ui.tree()->removeAction(ui.pid(), *item, ax::action::press);
        }
    }
}

std::optional<ax::ElementId> openDuplicateTracksDialog(ProToolsInterface& ui, const DuplicateTracksBehaviour& behaviour)
{
    auto shown = std::make_shared<Shown>();
    shown->behaviour = behaviour;
    shown->ui = &ui;
    // The callback's shared pointer is what keeps Shown alive after this function returns; the
    // actions added by adjust rely on it.
    const auto dialog = ui.openDialog(dialogShown(behaviour), [shown](const DialogResult& result) {
        // Return (or keypad Enter) confirms at once; Pro Tools' own close after OK has made the copies.
        if (result.outcome == DialogOutcome::defaultButton) {
            // The dialog has one field, so the first value is the count. Other outcomes, such as
            // Cancel, copy nothing.
            shown->makeCopies(result.fieldValues.empty() ? std::string() : result.fieldValues.front());
        }
    });
    if (dialog) {
        shown->dialog = *dialog;
        adjust(ui, shown);
    }
    return dialog;
}

} // namespace ptsim
