#pragma once

// Closing the windows Pro Tools puts in the automation's way (notices, left-over dialogs, pop-up
// menus without an owner, a stray "New Memory Location") and the small window readers they
// share. Main thread; nothing throws: a read that fails is a missing value, and the result says
// whether something was closed.

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenda::ProToolsAX {

// A notice Pro Tools shows on its own, by a fragment of its title, with the buttons that
// acknowledge it, preferred first.
struct AcknowledgementEntry {
    std::string titleFragment;
    std::vector<std::string> buttons;
};
// "Missing AAX Plugins" (OK), then "Session Notes" (No, OK). Built once.
const std::vector<AcknowledgementEntry>& acknowledgementTable();
// "Cancel", then "No".
const std::vector<std::string>& fallbackDismissButtons();

// A dialog, a system dialog, or (when the subrole says neither) a sheet.
bool isModalWindow(const sk::ax::Element& window);

// Dismisses the first modal window it can close whose title holds none of `keep` (ignoring
// case): its notice button, Cancel or No, its cancel or close button, else Escape. The Escape
// goes to Pro Tools' process, or through the HID tap only while Pro Tools is in front; the
// settle pauses block the calling thread on `sleeper`.
bool dismissUnexpectedModal(const sk::ax::Element& application, const std::vector<std::string>& keep,
                            sk::Sleeper& sleeper = sk::systemSleeper(),
                            sk::Workspace& workspace = sk::Workspace::shared());
// Closes the first untitled, button-less dialog that two Escapes close. The Escapes go as in
// dismissUnexpectedModal: to Pro Tools' process, else through the HID tap while it is in front.
bool dismissOrphanPopUpMenu(const sk::ax::Element& application, sk::Sleeper& sleeper = sk::systemSleeper(),
                            sk::Workspace& workspace = sk::Workspace::shared());
// Presses the acknowledging button of every notice that shows one; the closed windows' titles.
std::vector<std::string> dismissAcknowledgementDialogs(const sk::ax::Element& application);
// Cancels a "New Memory Location" dialog; `context` begins the log line.
bool cancelNewMemoryLocationDialog(const sk::ax::Element& application, std::string_view context);

bool hasModalWindow(const sk::ax::Element& application);
// The title of the first modal window that has one.
std::optional<std::string> modalDialogText(const sk::ax::Element& application);
// AXFocusedWindow, else the first window.
std::optional<sk::ax::Element> focusedWindow(const sk::ax::Element& application);
// The button among the element's descendants (3 levels) titled by the first of `titles` that
// one bears; the first collected when several are collected and none matches exactly.
std::optional<sk::ax::Element> preferredButton(const sk::ax::Element& element, const std::vector<std::string>& titles);
// Up to 8 names of the element's buttons (4 levels): title, else value, else "?".
std::vector<std::string> buttonTitles(const sk::ax::Element& element);

} // namespace quenda::ProToolsAX
