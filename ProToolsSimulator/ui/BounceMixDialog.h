#pragma once

#include <ProToolsSimulator/commands/Context.h>
#include <ProToolsSimulator/ui/MenuBar.h>

#include <SystemKit/accessibility/Element.h>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ptsim {

class ProToolsInterface;

// How the File menu spells the item that opens the dialog; only that one is there, unless the
// behaviour shows a second one too.
enum class BounceMenuSpelling {
    bounceMixEllipsis,    // "Bounce Mix…"
    bounceMixFullStops,   // "Bounce Mix..."
    bounceToDiskEllipsis, // "Bounce to" ▸ "Disk…"
    bounceToDiskFullStops // "Bounce to" ▸ "Disk..."
};

// The dialog's confirm button, with or without the dialog naming it its AXDefaultButton.
enum class BounceConfirmButton { bounceDefault, okDefault, bounceWithoutDefault, okWithoutDefault };

// How the file name field takes the automation's AXValue writes.
enum class FileNameField {
    takesWrites,           // a write is the new name
    ignoresWrites,         // a write succeeds and changes nothing: the name must be typed
    unreadableAfterTyping, // writes ignored, and AXValue fails to read once a key was typed into it
};

// How one checkbox ("Offline", "Add MP3", "Bypass Effects") shows itself.
enum class CheckBoxShown {
    shown,
    stuck,      // AXPress succeeds and the box keeps its state
    unreadable, // AXValue fails to read
    missing,    // not in the dialog
};

// How File ▸ Bounce Mix… and its dialog behave. The defaults are Pro Tools' own: the item (enabled
// with a session open) opens at once a window titled "Bounce Mix" (subrole AXDialog) whose controls
// sit in nested groups, the file name field six levels down, buttons three: one AXTextField (the
// file name; a click on it or AXFocused true focuses it, Command-A selects its text, typed
// characters replace the selection), five AXPopUpButtons (file type, file format, bit depth,
// sample rate, mix source: the session's outputs then its buses) whose AXPress opens a child
// AXMenu of AXMenuItems (an item's press sets the value and closes the menu, Escape closes it),
// the checkboxes "Offline", "Add MP3" and "Bypass Effects" (AXValue 0 or 1, AXPress toggles),
// "Bounce" (the AXDefaultButton; Return presses it), "Cancel" (AXCancelButton; Escape presses it)
// and an AXCloseButton. What it shows is Pro Tools' kept BounceMixSettings, and every change is kept
// at once, so a cancelled dialog opens again as it was left. "Bounce" closes the dialog and starts
// a bounce of the timeline selection (the session's clips from the start when none) with those
// settings into the session's "Bounced Files" folder; the other buttons close it with nothing done.
struct BounceMixBehaviour {
    BounceMenuSpelling spelling = BounceMenuSpelling::bounceMixEllipsis;
    // A second spelling the File menu shows as well, whose press always opens the dialog.
    std::optional<BounceMenuSpelling> alsoShown;
    // AXPress on the chosen spelling's item fails (nothing opens).
    bool menuPressRefused = false;
    // AXPress on Edit ▸ Select All fails (nothing is selected).
    bool selectAllPressRefused = false;
    // False: the item is pressed and no dialog ever appears.
    bool opens = true;
    // The dialog appears this long after the press, on the interface's clock.
    std::chrono::nanoseconds openingDelay{0};
    // False: its buttons, Return and Escape answer and the dialog stays, nothing bounced.
    bool closes = true;
    BounceConfirmButton confirm = BounceConfirmButton::bounceDefault;
    FileNameField fileName = FileNameField::takesWrites;
    // A pop-up's menu appears this long after its press, on the interface's clock.
    std::chrono::nanoseconds menuDelay{0};
    // Item titles the pop-up menus leave out.
    std::set<std::string> missingItems;
    // A menu item's press closes the menu and leaves the value as it was.
    bool itemPressIgnored = false;
    // The bypass checkbox's title ("Bypass Processing" in some releases).
    std::string bypassTitle = "Bypass Effects";
    // By the checkbox's own name ("Offline", "Add MP3", "Bypass Effects"), where it differs from shown.
    std::map<std::string, CheckBoxShown> checkBoxes;
};

// File ▸ Bounce Mix… and Edit ▸ Select All as Pro Tools starts with them.
MenuItem bounceMixMenuItem();
MenuItem selectAllMenuItem();

// Edit ▸ Select All: the timeline selection becomes the whole session, its start to the end of its
// last clip.
void selectWholeSession(ProToolsState& state);

// Gives the interface its Bounce Mix dialog with the default behaviour. The interface calls it once,
// before its own key handlers, so that keys meant for the dialog never reach the Edit window.
void installBounceMixDialog(ProToolsInterface& ui);
// From now on the menu items and the dialogs they open behave as `behaviour` says.
void setBounceMixBehaviour(ProToolsInterface& ui, BounceMixBehaviour behaviour);
// Opens the dialog now as the item would (without its delay): its window; none without a session,
// while it is open already, or after quit().
std::optional<sk::ax::ElementId> openBounceMixDialog(ProToolsInterface& ui);
// The dialog's window while it is open.
std::optional<sk::ax::ElementId> bounceMixDialog(const ProToolsInterface& ui);

} // namespace ptsim
