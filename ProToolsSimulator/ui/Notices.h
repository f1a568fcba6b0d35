#pragma once

// The windows Pro Tools puts up on its own, in the way of whoever drives it: notices about the
// session, dialogs left over from an earlier step, pop-up windows whose menu lost its owner,
// progress windows, and the "New Memory Location" dialog a stray keypad Enter opens. Each is a
// switchable variant for tests and for ptsim's main.

#include <ProToolsSimulator/ui/ModalDialog.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>
#include <ProToolsSimulator/ui/SessionWindows.h>

#include <SystemKit/accessibility/Element.h>

#include <chrono>
#include <optional>
#include <string>

namespace ptsim {

// --- Notices: they hold the keyboard, so a typed space presses their default button ---
// "Missing AAX Plugins", or "Missing AAX Plugins (3)" with a count; without "OK" it has only its
// close button.
DialogSpec missingPluginsNotice(std::optional<int> count = std::nullopt, bool okButton = true);
// "Session Notes" with "No" beside "OK", or "OK" alone.
DialogSpec sessionNotesNotice(bool noButton = true);

struct NoticeOptions {
    // Closing the notice closes the dialog opened before it too, as Pro Tools does with a dialog
    // whose notice it answered.
    bool closesDialogBeneath = false;
    DialogCallback onClose;
};
std::optional<sk::ax::ElementId> openNotice(ProToolsInterface& ui, DialogSpec notice, NoticeOptions options = {});

// --- Stray modal windows ---
// A dialog that nothing closes: its buttons' presses fail, it has no close button and ignores keys.
DialogSpec resistantModal(const std::string& title, DialogKind kind = DialogKind::dialog);
// An untitled, button-less dialog that closes after `escapes` Escapes; never with none.
DialogSpec orphanPopUp(std::optional<int> escapes = 1);
// An untitled dialog with one button (a small question, not a pop-up's leftover).
DialogSpec untitledOneButtonDialog(const std::string& button = "OK");

// --- Progress windows ---
struct ProgressWindowSpec {
    std::string title = "Processing";
    std::string subrole = "AXFloatingWindow";
    WindowFrame frame{{400, 300}, {420, 120}};
    // Groups between the window and its "AXProgressIndicator" (0: a child of the window).
    int depth = 0;
    // Closes on its own after this much time on the tree's clock; stays without one.
    std::optional<std::chrono::nanoseconds> openFor;
};
// A window at the front of Pro Tools' windows; none after quit().
std::optional<sk::ax::ElementId> openProgressWindow(ProToolsInterface& ui, const ProgressWindowSpec& spec);
// An indicator `depth` groups below `parent` (an Edit window busy with something); none when the
// parent is gone.
std::optional<sk::ax::ElementId> addProgressIndicator(ProToolsInterface& ui, sk::ax::ElementId parent, int depth);

// --- "New Memory Location" ---
DialogSpec newMemoryLocationDialog(bool cancelButton = true);
// Opens that dialog whenever a keypad Enter reaches Pro Tools with no dialog open and its Edit window
// focused. Every interface installs it with Cancel when it starts.
void openNewMemoryLocationOnKeypadEnter(ProToolsInterface& ui, bool cancelButton = true);

} // namespace ptsim
