/*
 * Builds the specs of the dialogs that get in a driver's way, and opens notices and progress
 * windows on a given interface. The spec functions only fill in a DialogSpec and touch no
 * interface; openNotice or the interface's own openDialog puts the result on screen. Callbacks,
 * timers and key handlers made here capture the interface by reference, so they depend on it
 * outliving them.
 */
#include <ProToolsSimulator/ui/Notices.h>

#include <SystemKit/accessibility/Names.h>
#include <SystemKit/events/KeyEvent.h>

#include <algorithm>
#include <utility>

namespace ptsim {

namespace ax = sk::ax;

// The count is tested for being there, not for its value, so a count of 0 still shows as "(0)".
// The close button appears just when "OK" does not, which leaves one button either way.
DialogSpec missingPluginsNotice(std::optional<int> count, bool okButton)
{
    DialogSpec spec;
    spec.title = count ? "Missing AAX Plugins (" + std::to_string(*count) + ")" : "Missing AAX Plugins";
    spec.texts = {"Some plug-ins used in this session could not be found.", "Their inserts have been made inactive."};
    spec.defaultButton = okButton ? "OK" : "";
    spec.cancelButton.clear();
    spec.closeButton = !okButton;
    spec.spacePressesDefault = true;
    return spec;
}

DialogSpec sessionNotesNotice(bool noButton)
{
    DialogSpec spec;
    spec.title = "Session Notes";
    spec.texts = {"This session was saved with notes.", "Show them again when the session opens?"};
    spec.defaultButton = "OK";
    spec.cancelButton.clear();
    if (noButton) {
        spec.otherButtons = {"No"};
    }
    spec.closeButton = false;
    spec.spacePressesDefault = true;
    return spec;
}

std::optional<ax::ElementId> openNotice(ProToolsInterface& ui, DialogSpec notice, NoticeOptions options)
{
    std::optional<ax::ElementId> beneath;
    // The dialog beneath has to be looked up before the notice opens, since afterwards the last
    // open dialog would be the notice itself. With no dialog open, closing the notice closes
    // nothing else.
    if (options.closesDialogBeneath) {
        const std::vector<ax::ElementId> open = ui.openDialogs();
        if (!open.empty()) {
            beneath = open.back();
        }
    }
    // The interface runs a dialog's callback while it lives, so holding it by reference is safe.
    DialogCallback onClose = [&ui, beneath, callback = std::move(options.onClose)](const DialogResult& result) {
        // The dialog beneath is closed first, so the caller's callback runs after that step.
        if (beneath) {
            ui.closeDialog(*beneath);
        }
        if (callback) {
            callback(result);
        }
    };
    return ui.openDialog(std::move(notice), std::move(onClose));
}

DialogSpec resistantModal(const std::string& title, DialogKind kind)
{
    DialogSpec spec;
    spec.kind = kind;
    spec.title = title;
    spec.texts = {"Pro Tools is not responding to this dialog."};
    spec.closeButton = false;
    spec.ignoresKeys = true;
    spec.pressesFail = true;
    return spec;
}

// With none, Escape is switched off altogether and the 0 stored as the count has no say; with 2,
// the second Escape closes it.
DialogSpec orphanPopUp(std::optional<int> escapes)
{
    DialogSpec spec;
    spec.defaultButton.clear();
    spec.cancelButton.clear();
    spec.closeButton = false;
    spec.closesOnEscape = escapes.has_value();
    spec.escapesToClose = escapes.value_or(0);
    return spec;
}

DialogSpec untitledOneButtonDialog(const std::string& button)
{
    DialogSpec spec;
    spec.texts = {"The operation could not be completed."};
    spec.defaultButton = button;
    spec.cancelButton.clear();
    spec.closeButton = false;
    return spec;
}

// A depth of 2 gives parent, AXGroup, AXGroup, indicator; 0 or less puts the indicator right under
// the parent. If a group cannot be added, the loop stops and the answer is none, while groups
// already added stay.
std::optional<ax::ElementId> addProgressIndicator(ProToolsInterface& ui, ax::ElementId parent, int depth)
{
    ax::TreeBackend& tree = *ui.tree();
    std::optional<ax::ElementId> under = parent;
    for (int level = 0; under && level < depth; ++level) {
        under = tree.addChild(ui.pid(), *under, "AXGroup");
    }
    if (!under) {
        return std::nullopt;
    }
    const auto indicator = tree.addChild(ui.pid(), *under, "AXProgressIndicator");
    if (indicator) {
        tree.setAttribute(ui.pid(), *indicator, ax::attribute::value, 0.5);
    }
    return indicator;
}

std::optional<ax::ElementId> openProgressWindow(ProToolsInterface& ui, const ProgressWindowSpec& spec)
{
    const auto window = ui.addWindow(spec.title, spec.subrole, spec.frame);
    if (!window) {
        return std::nullopt;
    }
    // The indicator's result is not looked at: the window's id is returned even if no indicator
    // could be added.
    addProgressIndicator(ui, *window, spec.depth);
    if (spec.openFor) {
        // Scheduled changes go with the application, which quit() removes before the interface goes.
        ui.runLater(*spec.openFor, [&ui, id = *window] { ui.removeElement(id); });
    }
    return window;
}

DialogSpec newMemoryLocationDialog(bool cancelButton)
{
    DialogSpec spec;
    spec.title = "New Memory Location";
    spec.fields = {{"Name", "Marker 1"}};
    spec.defaultButton = "OK";
    spec.cancelButton = cancelButton ? "Cancel" : "";
    spec.closeButton = false;
    return spec;
}

void openNewMemoryLocationOnKeypadEnter(ProToolsInterface& ui, bool cancelButton)
{
    // Handlers run only while no dialog is open, and only while the interface lives.
    ui.addKeyHandler([&ui, cancelButton](const sk::PostedEvent& event) {
        if (event.keyCode != sk::keyCode::keypadEnter) {
            return false;
        }
        const auto edit = ui.window(SessionWindows::Kind::edit);
        // An open Edit window is not enough, it must have the focus. The attribute may be missing
        // or hold something other than an element, and both count as not focused.
        const auto focused = ui.tree()->storedAttribute(ui.pid(), ax::Element::applicationId, "AXFocusedWindow");
        const auto focusedWindow = focused ? focused->element() : std::nullopt;
        if (!edit || !focusedWindow || focusedWindow->id() != *edit) {
            return false;
        }
        // The key counts as handled only if the dialog did open; otherwise the handler answers
        // false, as for any other key.
        return ui.openDialog(newMemoryLocationDialog(cancelButton)).has_value();
    });
}

} // namespace ptsim
