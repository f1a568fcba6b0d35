/*
 * Closes dialogs and pop-up leftovers through Pro Tools' accessibility windows, and reads which
 * modal window is up. The closing functions walk the application's window list, judge a window by
 * its role, subrole, title or buttons, and press what preferredButton picks; Escape is the last
 * resort for a modal and the sole means for an orphan pop-up. Dismissing an unexpected modal or an
 * orphan pop-up ends at the first window closed, so further ones need another call, while the
 * acknowledgement pass tries the whole list. Nothing is remembered between calls: the two tables
 * are constant, and sleeper and workspace come from the caller.
 */
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/text/Text.h>

#include <QLocale>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace quenda::ProToolsAX {

namespace {

using AX = AXUIAutomator;
using sk::log::pub;

// What Pro Tools needs to take down a dialog or a pop-up before the next look.
constexpr std::chrono::milliseconds settleTime{150};
// Titles are gathered one level deeper than buttons to press, so a button named in a log line may
// still lie beyond preferredButton's reach.
constexpr int preferredButtonDepth = 3;
constexpr int buttonTitlesDepth = 4;
// Caps the titles listed for a window; whether the list is empty, which isOrphanPopUp asks, does
// not depend on it.
constexpr std::size_t buttonTitlesLimit = 8;

// Case folded as the user's language folds it.
QString foldedCase(std::string_view text)
{
    // The length is passed along because a string_view need not end in a null character.
    return QLocale().toLower(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// An empty part is contained in every text, so an empty fragment in a keep list would keep every
// window.
bool containsIgnoringCase(std::string_view text, std::string_view part)
{
    return foldedCase(text).contains(foldedCase(part));
}

// The first table entry whose fragment occurs anywhere in the title, ignoring case: "Session Notes
// - Mix" finds "Session Notes". The pointer stays valid because the table is static; null means
// that no entry fits.
const AcknowledgementEntry* acknowledgementFor(std::string_view title)
{
    for (const AcknowledgementEntry& entry : acknowledgementTable()) {
        if (containsIgnoringCase(title, entry.titleFragment)) {
            return &entry;
        }
    }
    return nullptr;
}

std::string positionText(const sk::ax::Element& element)
{
    const auto position = AX::axPosition(element);
    if (!position) {
        return "?";
    }
    return "(" + sk::text::formatDouble(position->x) + ", " + sk::text::formatDouble(position->y) + ")";
}

std::string sizeText(const sk::ax::Element& element)
{
    const auto size = AX::axSize(element);
    if (!size) {
        return "?";
    }
    return "(" + sk::text::formatDouble(size->width) + ", " + sk::text::formatDouble(size->height) + ")";
}

// Tells whether the press action went through, not whether the window has closed: nothing here
// waits for that.
bool press(const sk::ax::Element& element)
{
    return sk::ax::performAction(element, sk::ax::action::press);
}

// False both when no such button is found and when its press fails, so the caller can go on to its
// next means.
bool pressPreferred(const sk::ax::Element& window, const std::vector<std::string>& titles)
{
    const auto button = preferredButton(window, titles);
    return button && press(*button);
}

// The window itself names its cancel or close button through the attribute, so this works whatever
// the button's title is.
bool pressButtonAttribute(const sk::ax::Element& window, std::string_view attribute)
{
    const auto button = sk::ax::elementAttribute(window, attribute);
    return button && press(*button);
}

// Key-down and key-up with no modifiers held, as a bare Escape.
void postEscape(std::optional<sk::ProcessId> pid)
{
    AX::pressKey(sk::keyCode::escape, sk::eventFlags::none, pid);
}

// Gone once its role no longer reads as text.
bool isGone(const sk::ax::Element& window)
{
    return !AX::axRole(window).has_value();
}

// An unreadable title counts as empty. The button check tells a leftover from a real untitled
// dialog, which has something to press; it comes last because it searches the window's elements.
bool isOrphanPopUp(const sk::ax::Element& window)
{
    if (AX::axSubrole(window) != "AXDialog" || !AX::axTitle(window).value_or("").empty()) {
        return false;
    }
    return buttonTitles(window).empty();
}

// The Pro Tools being driven, by its process: the other edition in front would take the key.
bool proToolsInFront(sk::Workspace& workspace)
{
    return drivenProToolsIsFrontmost(workspace);
}

// Escape to Pro Tools' process when its pid is known; otherwise through the HID tap, but only while
// Pro Tools is in front, so that the key never closes or types into another application. False when
// it was not sent.
bool sendEscapeToProTools(const sk::ax::Element& application, sk::Workspace& workspace)
{
    // A pid of zero or below counts as unknown.
    if (application.pid() > 0) {
        postEscape(application.pid());
        return true;
    }
    if (proToolsInFront(workspace)) {
        postEscape(std::nullopt);
        return true;
    }
    return false;
}

// Tries the mildest specific answer first: the table's buttons for this title, then the fallback
// buttons, then the window's own cancel and close buttons, then Escape. For "Session Notes" that
// means No, or OK if there is no No, before Cancel is looked for. A button press that goes through
// counts as dismissal at once; Escape counts only if the window is seen to go.
bool dismissModalWindow(const sk::ax::Element& application, const sk::ax::Element& window, const std::string& title,
                        sk::Sleeper& sleeper, sk::Workspace& workspace)
{
    if (const AcknowledgementEntry* entry = acknowledgementFor(title)) {
        if (pressPreferred(window, entry->buttons)) {
            return true;
        }
    }
    if (pressPreferred(window, fallbackDismissButtons())) {
        return true;
    }
    // The close button is pressed only if the cancel button is missing or its press failed.
    if (pressButtonAttribute(window, "AXCancelButton") || pressButtonAttribute(window, "AXCloseButton")) {
        return true;
    }
    if (!sendEscapeToProTools(application, workspace)) {
        return false;
    }
    // Sending Escape says nothing about its effect, so the window is looked at again; without the
    // pause it could still be on its way out and pass for open.
    sleeper.pause(settleTime);
    return isGone(window);
}

void logUndismissedModal(const sk::ax::Element& window, const std::string& title)
{
    const std::vector<std::string> buttons = buttonTitles(window);
    const std::optional<std::string> subrole = AX::axSubrole(window);
    if (subrole == "AXDialog" && title.empty() && buttons.empty()) {
        // A pop-up menu's leftover: the orphan dismisser's business, not worth an error.
        automationLogger().debug("dismissUnexpectedModal: ignoring an untitled, button-less pop-up window at ",
                                 pub(positionText(window)));
        return;
    }
    automationLogger().error("dismissUnexpectedModal: found modal '", pub(title),
                             "' but could not dismiss it — role=", pub(AX::axRole(window).value_or("?")),
                             " subrole=", pub(subrole.value_or("?")),
                             " id=", pub(AX::axIdentifier(window).value_or("?")), " frame=", pub(positionText(window)),
                             "/", pub(sizeText(window)), " buttons=[", pub(sk::text::joined(buttons, " | ")), "]");
}

} // namespace

// Titles to match by fragment, each with its buttons in order of preference. Where a title fits
// two entries the earlier one wins.
const std::vector<AcknowledgementEntry>& acknowledgementTable()
{
    static const std::vector<AcknowledgementEntry> table{{"Missing AAX Plugins", {"OK"}},
                                                         {"Session Notes", {"No", "OK"}}};
    return table;
}

// Both titles decline: pressing OK on a dialog the table does not know could confirm something.
const std::vector<std::string>& fallbackDismissButtons()
{
    static const std::vector<std::string> buttons{"Cancel", "No"};
    return buttons;
}

// Dialogs are told by subrole, sheets by role. A window whose attributes cannot be read is not
// modal here.
bool isModalWindow(const sk::ax::Element& window)
{
    const std::optional<std::string> subrole = AX::axSubrole(window);
    if (subrole == "AXDialog" || subrole == "AXSystemDialog") {
        return true;
    }
    return AX::axRole(window) == "AXSheet";
}

// Windows whose title contains a keep fragment, ignoring case, are left alone. A modal that
// resists is logged and the walk goes on to the next, so false means that none was dismissed, not
// that none is open.
bool dismissUnexpectedModal(const sk::ax::Element& application, const std::vector<std::string>& keep,
                            sk::Sleeper& sleeper, sk::Workspace& workspace)
{
    for (const sk::ax::Element& window : AX::axWindows(application)) {
        if (!isModalWindow(window)) {
            continue;
        }
        const std::string title = AX::axTitle(window).value_or("");
        const bool kept = std::any_of(keep.begin(), keep.end(), [&title](const std::string& fragment) {
            return containsIgnoringCase(title, fragment);
        });
        if (kept) {
            continue;
        }
        if (dismissModalWindow(application, window, title, sleeper, workspace)) {
            automationLogger().notice("dismissUnexpectedModal: dismissed '", pub(title), "'");
            return true;
        }
        logUndismissedModal(window, title);
    }
    return false;
}

// Each orphan gets up to two Escapes. False covers both no orphan found and orphans that would not
// close.
bool dismissOrphanPopUpMenu(const sk::ax::Element& application, sk::Sleeper& sleeper, sk::Workspace& workspace)
{
    const bool pidTargeted = application.pid() > 0;
    for (const sk::ax::Element& window : AX::axWindows(application)) {
        if (!isOrphanPopUp(window)) {
            continue;
        }
        // Read before Escape is sent: a window that has gone can no longer tell its frame.
        const std::string frame = positionText(window) + "/" + sizeText(window);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            // An Escape Pro Tools does not get is neither sent nor waited for.
            if (sendEscapeToProTools(application, workspace)) {
                sleeper.pause(settleTime);
            }
            // Looked at even when no Escape was sent, since the window may have closed by itself.
            if (isGone(window)) {
                automationLogger().notice("dismissOrphanPopUpMenu: dismissed an orphan pop-up window at ", pub(frame),
                                          " (attempt ", pub(attempt), ", pid-targeted=", pub(pidTargeted), ")");
                return true;
            }
        }
        automationLogger().error("dismissOrphanPopUpMenu: an orphan pop-up window would not close — frame=", pub(frame),
                                 " role=", pub(AX::axRole(window).value_or("?")),
                                 " id=", pub(AX::axIdentifier(window).value_or("?")),
                                 " pid-targeted=", pub(pidTargeted));
    }
    return false;
}

// Goes by title alone, modal or not, and uses neither the fallback buttons nor Escape. The result
// holds the titles whose button press went through, in window order.
std::vector<std::string> dismissAcknowledgementDialogs(const sk::ax::Element& application)
{
    std::vector<std::string> closed;
    for (const sk::ax::Element& window : AX::axWindows(application)) {
        const std::string title = AX::axTitle(window).value_or("");
        const AcknowledgementEntry* entry = acknowledgementFor(title);
        if (entry == nullptr) {
            continue;
        }
        const auto button = preferredButton(window, entry->buttons);
        if (!button) {
            automationLogger().error("dismissAcknowledgementDialogs: '", pub(title), "' is up but none of ",
                                     pub(sk::text::joined(entry->buttons, "/")), " is on it");
            continue;
        }
        if (press(*button)) {
            closed.push_back(title);
            automationLogger().notice("dismissAcknowledgementDialogs: closed '", pub(title), "' with ",
                                      pub(entry->buttons.front()));
        }
    }
    return closed;
}

// False both when the dialog is not up and when it could not be cancelled; context only labels the
// log line.
bool cancelNewMemoryLocationDialog(const sk::ax::Element& application, std::string_view context)
{
    const auto window = AX::axWindowTitled(application, "New Memory Location");
    if (!window) {
        return false;
    }
    automationLogger().error(pub(context),
                             ": Pro Tools is showing 'New Memory Location' — the keypad Enter reached the Edit "
                             "window; cancelling it");
    // Cancel is the only title asked for, so no button that would create the location is chosen
    // instead.
    const auto cancel = preferredButton(*window, {"Cancel"});
    return cancel && press(*cancel);
}

bool hasModalWindow(const sk::ax::Element& application)
{
    const std::vector<sk::ax::Element> windows = AX::axWindows(application);
    return std::any_of(windows.begin(), windows.end(), [](const sk::ax::Element& w) { return isModalWindow(w); });
}

// Gives the title, not the message inside. Untitled modals are passed over, so this can be empty
// while hasModalWindow is true.
std::optional<std::string> modalDialogText(const sk::ax::Element& application)
{
    for (const sk::ax::Element& window : AX::axWindows(application)) {
        if (!isModalWindow(window)) {
            continue;
        }
        if (auto title = AX::axTitle(window); title && !title->empty()) {
            return title;
        }
    }
    return std::nullopt;
}

// Without a readable focused window the first listed one stands in, which need not have the focus;
// empty only when there are no windows either.
std::optional<sk::ax::Element> focusedWindow(const sk::ax::Element& application)
{
    if (auto focused = sk::ax::elementAttribute(application, "AXFocusedWindow")) {
        return focused;
    }
    const std::vector<sk::ax::Element> windows = AX::axWindows(application);
    if (windows.empty()) {
        return std::nullopt;
    }
    return windows.front();
}

// The order of titles decides, not the order on screen: with {"No", "OK"} and a window holding OK
// before No, the No button at index 1 is returned.
std::optional<sk::ax::Element> preferredButton(const sk::ax::Element& element, const std::vector<std::string>& titles)
{
    std::vector<sk::ax::Element> buttons;
    AXElementSearch::collectButtonsTitledIn(preferredButtonDepth, false, buttons, element,
                                            AXElementSearch::TextSet(titles.begin(), titles.end()));
    if (buttons.empty()) {
        return std::nullopt;
    }
    if (buttons.size() == 1) {
        return buttons.front();
    }
    // Titles are read once per button and share its index, so the nested loops below compare
    // stored text and do not query Pro Tools again.
    std::vector<std::optional<std::string>> collectedTitles;
    collectedTitles.reserve(buttons.size());
    for (const sk::ax::Element& button : buttons) {
        collectedTitles.push_back(AX::axTitle(button));
    }
    for (const std::string& wanted : titles) {
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (collectedTitles[i] == wanted) {
                return buttons[i];
            }
        }
    }
    // Reached when the search accepted several buttons but none has a title exactly equal to a
    // wanted one; the first collected is taken.
    return buttons.front();
}

// A button with no title is listed by its value, or as "?" without either, so it still counts.
// isOrphanPopUp relies on this: an empty list means that no button was found, not that the buttons
// had no names.
std::vector<std::string> buttonTitles(const sk::ax::Element& element)
{
    std::vector<sk::ax::Element> buttons;
    AXElementSearch::collectButtons(buttonTitlesDepth, false, buttons, element);
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < buttons.size() && i < buttonTitlesLimit; ++i) {
        if (auto title = AX::axTitle(buttons[i])) {
            titles.push_back(std::move(*title));
        } else if (auto value = AX::axStringValue(buttons[i])) {
            titles.push_back(std::move(*value));
        } else {
            titles.push_back("?");
        }
    }
    return titles;
}

} // namespace quenda::ProToolsAX
