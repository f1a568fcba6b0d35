#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>
#include <Quenda2/model/CoreError.h>
#include <Quenda2/model/TextRules.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/text/Text.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

// Scroll to Track: the Track menu's dialog brings a named track into view in the Edit window, as a
// user would do it. The routing and preset work rely on goToTrack returning only once the dialog
// was confirmed and closed, so every way out short of that throws.
namespace quenda {

namespace {

using namespace std::chrono_literals;
using sk::log::pub;
namespace ax = sk::ax;

// Pro Tools spells the item with the ellipsis character; some releases with three full stops.
const std::vector<std::string>& firstMenuPath()
{
    static const std::vector<std::string> path{"Track", "Scroll to Track\u2026"};
    return path;
}
const std::vector<std::string>& secondMenuPath()
{
    static const std::vector<std::string> path{"Track", "Scroll to Track..."};
    return path;
}

constexpr std::string_view dialogMarker = "Scroll To Track";
constexpr std::string_view defaultButtonAttribute = "AXDefaultButton";
constexpr std::string_view closeButtonAttribute = "AXCloseButton";
constexpr std::string_view focusedElementAttribute = "AXFocusedUIElement";
constexpr std::string_view characterCountAttribute = "AXNumberOfCharacters";

constexpr int menuBarTimeoutMs = 15000;
constexpr int menuBarPollMs = 500;
constexpr int openingAttempts = 3;
constexpr int scansPerAttempt = 20;
constexpr int dialogSearchDepth = 6;
constexpr int fieldSearchDepth = 3;
constexpr int blindReturnChecks = 5;
constexpr int closeChecks = 15;

constexpr auto scanPause = 100ms;
constexpr auto checkPause = 100ms;
constexpr auto afterFocus = 250ms;
constexpr auto afterNotices = 400ms;
constexpr auto afterSelectAll = 100ms;
constexpr auto afterTyping = 300ms;
constexpr auto afterWrite = 150ms;

bool pressMenuItem(const std::vector<std::string>& path, const ax::Element& application)
{
    const auto item = AXUIAutomator::axMenuItemAtPath(path, application);
    return item && ax::performAction(*item, ax::action::press);
}

// The first path, else the second; false when neither item could be pressed.
bool pressScrollToTrackMenuItem(const ax::Element& application)
{
    return pressMenuItem(firstMenuPath(), application) || pressMenuItem(secondMenuPath(), application);
}

// "Edit: Song[AXStandardWindow] | ?[AXDialog]": what was up when the dialog never came.
std::string describeWindows(const ax::Element& application)
{
    std::vector<std::string> descriptions;
    for (const ax::Element& window : AXUIAutomator::axWindows(application)) {
        descriptions.push_back(AXUIAutomator::axTitle(window).value_or("?") + "["
                               + AXUIAutomator::axSubrole(window).value_or("?") + "]");
    }
    return sk::text::joined(descriptions, " | ");
}

// The frontmost application's bundle identifier; "unknown" when none is in front or it has none.
std::string frontmostIdentifier(sk::Workspace& workspace)
{
    const std::optional<sk::RunningApplication> front = workspace.frontmostApplication();
    return front && !front->bundleIdentifier.empty() ? front->bundleIdentifier : std::string("unknown");
}

long characterCount(const ax::Element& field)
{
    const auto count = ax::numberAttribute(field, characterCountAttribute);
    return count ? static_cast<long>(*count) : -1;
}

// Keys posted to the HID tap reach whichever application is in front, so each burst goes only while
// that is the Pro Tools being driven (the other edition would take them just as well); a withheld
// burst is logged and the step goes on without it.
bool keysMayGoToTap(sk::Workspace& workspace, const std::string& name, std::string_view label, std::string_view keys)
{
    if (ProToolsAX::drivenProToolsIsFrontmost(workspace)) {
        return true;
    }
    automationLogger().notice("goToTrack('", pub(name), "'): [", pub(label), "] ", pub(keys),
                              " withheld — Pro Tools is not in front (frontmost=", pub(frontmostIdentifier(workspace)),
                              ")");
    return false;
}

// Up to `checks` looks, each after a pause: true as soon as no Scroll to Track dialog is left.
QCoro::Task<bool> dialogGoneWithin(ProToolsWindowOps& ops, sk::Sleeper& sleeper, int checks, std::stop_token stop)
{
    for (int check = 0; check < checks; ++check) {
        co_await sleeper.sleep(checkPause, stop);
        if (!ops.scrollToTrackDialog()) {
            co_return true;
        }
    }
    co_return false;
}

// Waiting for the dialog to close after a press that should have closed it.
QCoro::Task<bool> waitForClose(ProToolsWindowOps& ops, sk::Sleeper& sleeper, const std::string& name,
                               const std::string& label, std::stop_token stop)
{
    const bool gone = co_await dialogGoneWithin(ops, sleeper, closeChecks, stop);
    if (gone) {
        automationLogger().debug("goToTrack('", pub(name), "'): [", pub(label), "] dialog closed \u2713");
    }
    co_return gone;
}

// The dialog's text field: a text field, else the dialog's second child. A second dialog that
// looks the same is logged; the first one found is used all the same.
ax::Element scrollToTrackField(ProToolsWindowOps& ops, const ax::Element& application, const ax::Element& dialog,
                               const std::string& name, std::stop_token stop)
{
    std::optional<ax::Element> field = AXElementSearch::findFirstTextField(fieldSearchDepth, dialog, stop);
    if (!field) {
        const std::vector<ax::Element> children = AXUIAutomator::axChildren(dialog);
        if (children.size() < 2) {
            throw CoreError::invalidState("Scroll to Track dialog has no text field");
        }
        field = children[1];
    }
    long matching = 0;
    for (const ax::Element& window : AXUIAutomator::axWindows(application)) {
        if (ops.isScrollToTrackDialog(window)) {
            ++matching;
        }
    }
    if (matching > 1) {
        automationLogger().notice("goToTrack('", pub(name), "'): ", pub(matching), " windows match the Scroll dialog!");
    }
    return *field;
}

// Where the keyboard is before typing, for the log; and the process the second entry types to,
// none when Pro Tools does not run.
std::optional<sk::ProcessId> logFocusAndFindProTools(sk::Workspace& workspace, const ax::Element& application,
                                                     const ax::Element& field, const std::string& name)
{
    const auto focused = ax::elementAttribute(application, focusedElementAttribute);
    const bool focusedIsField = focused && *focused == field;
    const std::string focusedRole = focused ? AXUIAutomator::axRole(*focused).value_or("nil") : std::string("nil");
    automationLogger().notice("goToTrack('", pub(name), "'): frontmost=", pub(frontmostIdentifier(workspace)),
                              " focusedIsField=", pub(focusedIsField), " focusedRole=", pub(focusedRole));
    const std::vector<sk::RunningApplication> running =
        workspace.runningApplications(ProToolsAX::proToolsBundleIdentifier(workspace));
    if (running.empty()) {
        return std::nullopt;
    }
    return static_cast<sk::ProcessId>(running.front().pid);
}

} // namespace

std::optional<sk::ax::Element> ProToolsWindowOps::scrollToTrackDialog()
{
    const auto application = proToolsApplication();
    if (!application) {
        return std::nullopt;
    }
    for (const ax::Element& window : AXUIAutomator::axWindows(*application)) {
        if (isScrollToTrackDialog(window)) {
            return window;
        }
    }
    return std::nullopt;
}

bool ProToolsWindowOps::isScrollToTrackDialog(const sk::ax::Element& window)
{
    const auto subrole = AXUIAutomator::axSubrole(window);
    const bool dialogKind =
        (subrole && (*subrole == "AXDialog" || *subrole == "AXSystemDialog" || *subrole == "AXStandardWindow"))
        || AXUIAutomator::axRole(window) == "AXSheet";
    return dialogKind && AXElementSearch::findScrollToTrackElement(dialogSearchDepth, window).has_value();
}

bool ProToolsWindowOps::scrollToTrackDialogIsFront()
{
    const auto application = proToolsApplication();
    if (!application) {
        return false;
    }
    const auto front = ProToolsAX::focusedWindow(*application);
    return front && isScrollToTrackDialog(*front);
}

bool ProToolsWindowOps::dismissScrollToTrackDialog()
{
    const auto dialog = scrollToTrackDialog();
    if (!dialog) {
        return false;
    }
    if (const auto cancel = ProToolsAX::preferredButton(*dialog, {"Cancel"})) {
        automationLogger().notice("dismissScrollToTrackDialog: cancelling a lingering dialog");
        return ax::performAction(*cancel, ax::action::press);
    }
    if (const auto close = ax::elementAttribute(*dialog, closeButtonAttribute)) {
        return ax::performAction(*close, ax::action::press);
    }
    return false;
}

QCoro::Task<void> ProToolsWindowOps::closeKeyboardNotices(sk::ax::Element application, std::string name,
                                                          std::stop_token stop)
{
    const std::vector<std::string> closed = ProToolsAX::dismissAcknowledgementDialogs(application);
    if (closed.empty()) {
        co_return;
    }
    const std::string titles = sk::text::joined(closed, " + ");
    automationLogger().notice("goToTrack('", pub(name), "'): closed Pro Tools' ", pub(titles),
                              " notice before typing — it had the keyboard, and a space in a track name presses a "
                              "dialog's default button");
    co_await sleeper_.sleep(afterNotices, stop);
    if (!scrollToTrackDialog()) {
        throw CoreError::invalidState("Scroll to Track: Pro Tools' " + titles + " notice closed the dialog for '" + name
                                      + "'");
    }
}

QCoro::Task<bool> ProToolsWindowOps::confirmScrollToTrackDialog(sk::ax::Element dialog, std::string name,
                                                                std::string label, std::stop_token stop)
{
    if (const auto button = ax::elementAttribute(dialog, defaultButtonAttribute)) {
        // Read before the press: a pressed button goes with its dialog.
        const std::string title = AXUIAutomator::axTitle(*button).value_or("?");
        const bool pressed = ax::performAction(*button, ax::action::press);
        automationLogger().debug("goToTrack('", pub(name), "'): [", pub(label), "] default '", pub(title),
                                 "' press=", pub(pressed));
        const bool closed = co_await waitForClose(*this, sleeper_, name, label, stop);
        co_return closed;
    }
    if (const auto ok = ProToolsAX::preferredButton(dialog, {"OK"})) {
        const bool pressed = ax::performAction(*ok, ax::action::press);
        automationLogger().debug("goToTrack('", pub(name), "'): [", pub(label), "] OK press=", pub(pressed));
        const bool closed = co_await waitForClose(*this, sleeper_, name, label, stop);
        co_return closed;
    }
    const auto application = proToolsApplication();
    if (application && !ProToolsAX::dismissAcknowledgementDialogs(*application).empty()) {
        automationLogger().notice("goToTrack('", pub(name), "'): [", pub(label),
                                  "] a Pro Tools notice had the keyboard — closed it instead of pressing Return blind");
        const bool closed = co_await waitForClose(*this, sleeper_, name, label, stop);
        co_return closed;
    }

    if (keysMayGoToTap(workspace_, name, label, "Return")) {
        AXUIAutomator::pressKey(sk::keyCode::returnKey, sk::eventFlags::none);
    }
    const bool closedByReturn = co_await dialogGoneWithin(*this, sleeper_, blindReturnChecks, stop);
    if (closedByReturn) {
        automationLogger().notice("goToTrack('", pub(name), "'): [", pub(label),
                                  "] closed by a blind Return (no default button, no OK)");
        co_return true;
    }

    if (!scrollToTrackDialogIsFront()) {
        automationLogger().notice("goToTrack('", pub(name), "'): [", pub(label),
                                  "] keypad Enter withheld — the Scroll to Track dialog is not the front window, and "
                                  "in the Edit window it would mint a New Memory Location");
        const bool gone = co_await dialogGoneWithin(*this, sleeper_, closeChecks, stop);
        co_return gone;
    }
    automationLogger().notice("goToTrack('", pub(name), "'): [", pub(label),
                              "] Return left the dialog up — trying keypad Enter");
    if (keysMayGoToTap(workspace_, name, label, "keypad Enter")) {
        AXUIAutomator::pressKey(sk::keyCode::keypadEnter, sk::eventFlags::none);
    }
    const bool gone = co_await dialogGoneWithin(*this, sleeper_, closeChecks, stop);
    if (const auto afresh = proToolsApplication()) {
        ProToolsAX::cancelNewMemoryLocationDialog(*afresh, "goToTrack('" + name + "') [" + label + "] keypad Enter");
    }
    co_return gone;
}

QCoro::Task<void> ProToolsWindowOps::goToTrack(std::string name, std::stop_token stop)
{
    // 1. and 2. Pro Tools in front and answering; its application element serves every step below.
    auto answering = frontAnsweringApplication(name, stop);
    const ax::Element application = co_await std::move(answering);
    // 3. Clearing the way: a left-over dialog, a pop-up without owner, a modal in front.
    dismissScrollToTrackDialog();
    ProToolsAX::dismissOrphanPopUpMenu(application, sleeper_, workspace_);
    ProToolsAX::dismissUnexpectedModal(application, {std::string(dialogMarker)}, sleeper_, workspace_);
    // 4. and 5. Opening, pressing the menu item again when the dialog is slow to come.
    auto opening = openScrollToTrackDialog(application, name, stop);
    const ax::Element dialog = co_await std::move(opening);
    // 6. The field.
    const ax::Element field = scrollToTrackField(*this, application, dialog, name, stop);
    // 7. Focus.
    auto focusing = focusScrollToTrackField(field, stop);
    co_await std::move(focusing);
    // 8. Front check before any key.
    auto checking = keepProToolsInFrontBeforeTyping(name, stop);
    co_await std::move(checking);
    // 9. Diagnostics, and the process the second entry types to.
    const std::optional<sk::ProcessId> proToolsPid = logFocusAndFindProTools(workspace_, application, field, name);
    // 10. A notice holding the keyboard would take the keys meant for the field.
    co_await closeKeyboardNotices(application, name, stop);
    // 11. Keys through the HID tap.
    auto byTap = enterNameThroughTap(dialog, field, name, stop);
    const bool byTapConfirmed = co_await std::move(byTap);
    if (byTapConfirmed) {
        co_return;
    }
    // 12. Keys to Pro Tools' process, which reach it whatever is in front.
    if (proToolsPid) {
        auto byProcess = enterNameToProcess(application, dialog, name, *proToolsPid, stop);
        const bool byProcessConfirmed = co_await std::move(byProcess);
        if (byProcessConfirmed) {
            co_return;
        }
    }
    // 13. The selection replaced through the field's attribute.
    auto bySelection = enterNameAsSelection(dialog, field, name, stop);
    const bool bySelectionConfirmed = co_await std::move(bySelection);
    if (bySelectionConfirmed) {
        co_return;
    }
    // 14. The whole value written.
    auto byValue = enterNameAsValue(dialog, field, name, stop);
    const bool byValueConfirmed = co_await std::move(byValue);
    if (byValueConfirmed) {
        co_return;
    }
    // 15. Nothing closed it.
    const long characters = characterCount(field);
    const std::string selection = AXUIAutomator::axStringAttribute(field, ax::attribute::selectedText).value_or("");
    automationLogger().notice("goToTrack('", pub(name), "'): all entries failed — chars=", pub(characters),
                              " selected='", pub(selection), "'");
    dismissScrollToTrackDialog();
    throw CoreError::invalidState("Scroll to Track dialog did not confirm for '" + name + "'");
}

QCoro::Task<sk::ax::Element> ProToolsWindowOps::frontAnsweringApplication(const std::string& name,
                                                                          std::stop_token stop)
{
    // Nothing is typed while another application is in front.
    const bool inFront =
        co_await ProToolsAX::activate(ProToolsAX::gestureActivationAttempts, ProToolsAX::gestureActivationWaitMs,
                                      ProToolsAX::gestureActivationPollMs, stop, workspace_, sleeper_);
    if (!inFront) {
        throw CoreError::automationFailed("Scroll to Track: Pro Tools did not come to the front — not typing '" + name
                                          + "' into another app");
    }
    // The menu bar shows once Pro Tools answers.
    invalidateRoutingPopUpCache();
    const std::optional<ax::Element> answering = co_await waitForMenuBarPoll(menuBarTimeoutMs, menuBarPollMs, stop);
    if (!answering) {
        throw CoreError::invalidState("Pro Tools not responsive");
    }
    co_return *answering;
}

QCoro::Task<sk::ax::Element> ProToolsWindowOps::openScrollToTrackDialog(const sk::ax::Element& application,
                                                                        const std::string& name,
                                                                        std::stop_token stop)
{
    if (!pressScrollToTrackMenuItem(application)) {
        throw CoreError::invalidState("Could not open 'Scroll to Track' menu item");
    }
    int attempt = 1;
    bool menuClicked = true;
    int scans = 0;
    while (true) {
        for (const ax::Element& window : AXUIAutomator::axWindows(application)) {
            if (isScrollToTrackDialog(window)) {
                co_return window;
            }
        }
        co_await sleeper_.sleep(scanPause, stop);
        if (++scans < scansPerAttempt) {
            continue;
        }
        automationLogger().notice("goToTrack('", pub(name), "'): dialog didn't appear (attempt ", pub(attempt), "/",
                                  pub(openingAttempts), ", menu clicked=", pub(menuClicked), ")");
        if (attempt == openingAttempts) {
            automationLogger().notice("goToTrack('", pub(name),
                                      "'): dialog never appeared — windows: ", pub(describeWindows(application)));
            throw CoreError::invalidState("Scroll to Track dialog not found");
        }
        ++attempt;
        menuClicked = pressScrollToTrackMenuItem(application);
        scans = 0;
    }
}

QCoro::Task<void> ProToolsWindowOps::focusScrollToTrackField(const sk::ax::Element& field, std::stop_token stop)
{
    // A click lands on whatever window lies under the point, so it goes only while Pro Tools is in
    // front; otherwise the field is focused through its attribute.
    const auto position = AXUIAutomator::axPosition(field);
    const auto size = AXUIAutomator::axSize(field);
    if (position && size && proToolsIsFrontmost()) {
        AXUIAutomator::click(sk::eventFlags::none,
                             sk::ScreenPoint{position->x + size->width / 2, position->y + size->height / 2});
    } else {
        ax::setAttributeValue(field, ax::attribute::focused, true);
    }
    co_await sleeper_.sleep(afterFocus, stop);
}

QCoro::Task<void> ProToolsWindowOps::keepProToolsInFrontBeforeTyping(const std::string& name, std::stop_token stop)
{
    if (proToolsIsFrontmost()) {
        co_return;
    }
    const bool back =
        co_await ProToolsAX::activate(ProToolsAX::gestureActivationAttempts, ProToolsAX::gestureActivationWaitMs,
                                      ProToolsAX::gestureActivationPollMs, stop, workspace_, sleeper_);
    if (back) {
        co_return;
    }
    const std::string front = frontmostIdentifier(workspace_);
    automationLogger().error("goToTrack('", pub(name), "'): Pro Tools lost the front to ", pub(front),
                             " before typing — not typing into another app");
    dismissScrollToTrackDialog();
    throw CoreError::automationFailed("Scroll to Track: '" + front
                                      + "' took the front while the dialog was opening — keep Pro Tools in "
                                        "front during an import (running from Xcode and clicking its console "
                                        "does this)");
}

QCoro::Task<bool> ProToolsWindowOps::enterNameThroughTap(const sk::ax::Element& dialog,
                                                         const sk::ax::Element& field, const std::string& name,
                                                         std::stop_token stop)
{
    const std::string hid = "hidKeycodes";
    if (keysMayGoToTap(workspace_, name, hid, "Select All")) {
        AXUIAutomator::pressKey(sk::keyCode::a, sk::eventFlags::command);
    }
    co_await sleeper_.sleep(afterSelectAll, stop);
    // The characters follow one another at a typing pace, long enough for another application to
    // take the front: each goes only after its own look at the front.
    bool typedInFull = true;
    // One extended grapheme cluster per keystroke, so that no character is split between two.
    for (const std::string& character : graphemeClusters(name)) {
        if (!keysMayGoToTap(workspace_, name, hid, "typing")) {
            typedInFull = false;
            break;
        }
        AXUIAutomator::typeText(character, std::nullopt, sleeper_);
    }
    co_await sleeper_.sleep(afterTyping, stop);
    automationLogger().debug("goToTrack('", pub(name), "'): [hidKeycodes] chars=", pub(characterCount(field)),
                             " (diagnostic)");
    // A name typed only in part would scroll to another track: the process gets it whole instead.
    if (!typedInFull) {
        automationLogger().notice("goToTrack('", pub(name), "'): [", pub(hid),
                                  "] the name was not typed in full — not confirming it");
        co_return false;
    }
    const bool byHid = co_await confirmScrollToTrackDialog(dialog, name, hid, stop);
    co_return byHid;
}

QCoro::Task<bool> ProToolsWindowOps::enterNameToProcess(const sk::ax::Element& application,
                                                        const sk::ax::Element& dialog, const std::string& name,
                                                        sk::ProcessId proToolsPid, std::stop_token stop)
{
    co_await closeKeyboardNotices(application, name, stop);
    AXUIAutomator::pressKey(sk::keyCode::a, sk::eventFlags::command, proToolsPid);
    co_await sleeper_.sleep(afterSelectAll, stop);
    AXUIAutomator::typeText(name, proToolsPid, sleeper_);
    co_await sleeper_.sleep(afterTyping, stop);
    const bool byPid = co_await confirmScrollToTrackDialog(dialog, name, "pidKeycodes", stop);
    co_return byPid;
}

QCoro::Task<bool> ProToolsWindowOps::enterNameAsSelection(const sk::ax::Element& dialog,
                                                          const sk::ax::Element& field, const std::string& name,
                                                          std::stop_token stop)
{
    const std::string selected = "selectedText";
    if (keysMayGoToTap(workspace_, name, selected, "Select All")) {
        AXUIAutomator::pressKey(sk::keyCode::a, sk::eventFlags::command);
    }
    co_await sleeper_.sleep(afterSelectAll, stop);
    const bool selectionWritten = ax::setAttributeValue(field, ax::attribute::selectedText, name);
    co_await sleeper_.sleep(afterWrite, stop);
    automationLogger().debug("goToTrack('", pub(name), "'): selectedText write=", pub(selectionWritten));
    const bool bySelection = co_await confirmScrollToTrackDialog(dialog, name, selected, stop);
    co_return bySelection;
}

QCoro::Task<bool> ProToolsWindowOps::enterNameAsValue(const sk::ax::Element& dialog, const sk::ax::Element& field,
                                                      const std::string& name, std::stop_token stop)
{
    const bool valueWritten = ax::setAttributeValue(field, ax::attribute::value, name);
    co_await sleeper_.sleep(afterWrite, stop);
    automationLogger().debug("goToTrack('", pub(name), "'): AXValue write=", pub(valueWritten));
    const bool byValue = co_await confirmScrollToTrackDialog(dialog, name, "valueWrite", stop);
    co_return byValue;
}

} // namespace quenda
