#pragma once

#include <ProToolsSimulator/ui/EditableText.h>

#include <SystemKit/accessibility/TreeBackend.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ptsim {

// How a modal window presents itself: a window of subrole "AXDialog" or "AXSystemDialog", or a
// sheet (role "AXSheet") attached to one of the application's windows.
enum class DialogKind { dialog, systemDialog, sheet };

struct DialogSpec {
    DialogKind kind = DialogKind::dialog;
    std::string title;
    std::vector<std::string> texts; // AXStaticText values, top to bottom
    struct Field {
        std::string title;
        std::string value;
    };
    std::vector<Field> fields;           // AXTextField, the first one focused
    std::string defaultButton = "OK";    // Return and keypad Enter press it; empty: none
    std::string cancelButton = "Cancel"; // Escape presses it; empty: none
    std::vector<std::string> otherButtons;
    bool closeButton = true; // AXCloseButton
    // Escape closes it even without a cancel button, as a pop-up window left open does, once it
    // has been pressed this many times.
    bool closesOnEscape = false;
    int escapesToClose = 1;
    // A notice holding the keyboard: a typed space presses its default button.
    bool spacePressesDefault = false;
    // Its buttons (the close button too) answer AXPress with an error, as a hung dialog's do.
    bool pressesFail = false;
    // Keys that reach it and change nothing: Return and keypad Enter, or every key.
    bool ignoresReturn = false;
    bool ignoresKeys = false;
    // Without a default button, Return and keypad Enter commit the focused field's entry through
    // this (a field that checks or reformats what was typed). Called under the interface's lock:
    // it may change the text, and must not call back into the interface.
    std::function<void(std::size_t field, EditableText& text)> commitsField;
};

enum class DialogOutcome { defaultButton, cancelButton, otherButton, closeButton, escaped, closedByProTools };

// How a dialog ended, with what its fields held then.
struct DialogResult {
    DialogOutcome outcome = DialogOutcome::closedByProTools;
    std::string button; // the pressed button's title; empty for the close button
    std::vector<std::string> fieldValues;
};

using DialogCallback = std::function<void(const DialogResult&)>;

// The elements of one open dialog and the text of its fields. Not locked: its owner serialises
// the calls and wires the tree's actions and writes to itself.
class ModalDialog {
public:
    struct Button {
        sk::ax::ElementId element = 0;
        std::string title;
        DialogOutcome outcome = DialogOutcome::otherButton;
        sk::ax::Point position;
        sk::ax::Size size;
    };
    struct TextField {
        sk::ax::ElementId element = 0;
        EditableText text;
        sk::ax::Point position;
        sk::ax::Size size;
    };

    // Builds the elements under `parent` (the application element, or a window for a sheet).
    ModalDialog(sk::ax::TreeBackend& tree, sk::ax::Pid pid, sk::ax::ElementId parent, sk::ax::Point position,
                DialogSpec spec, DialogCallback onClose);

    // False when its elements could not be made (the parent went meanwhile).
    bool isBuilt() const { return element_ != 0; }
    bool closesOnEscape() const { return spec_.closesOnEscape; }
    // Counts an Escape that reached it; true when that one closes it.
    bool escapeCloses();
    const DialogSpec& spec() const { return spec_; }
    sk::ax::ElementId element() const { return element_; }
    sk::ax::ElementId parent() const { return parent_; }
    bool isSheet() const { return spec_.kind == DialogKind::sheet; }
    const std::vector<Button>& buttons() const { return buttons_; }
    std::vector<TextField>& fields() { return fields_; }
    std::optional<std::size_t> focusedField() const { return focused_; }
    void setFocusedField(std::optional<std::size_t> field);

    std::optional<std::size_t> buttonWithOutcome(DialogOutcome outcome) const;
    std::optional<std::size_t> buttonAt(sk::ax::Point point) const;
    std::optional<std::size_t> fieldAt(sk::ax::Point point) const;

    // Puts a field's text into its attributes (AXValue, AXSelectedText, AXNumberOfCharacters).
    void showField(std::size_t field);
    DialogResult result(DialogOutcome outcome, const std::string& button) const;
    const DialogCallback& onClose() const { return onClose_; }
    // Takes its elements out of the tree.
    void remove();

private:
    sk::ax::TreeBackend& tree_;
    sk::ax::Pid pid_;
    sk::ax::ElementId parent_;
    sk::ax::ElementId element_ = 0;
    DialogSpec spec_;
    DialogCallback onClose_;
    std::vector<Button> buttons_;
    std::vector<TextField> fields_;
    std::optional<std::size_t> focused_;
    int escapes_ = 0;
};

} // namespace ptsim
