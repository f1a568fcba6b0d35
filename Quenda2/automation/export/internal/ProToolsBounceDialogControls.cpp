// Filling the open Bounce Mix dialog from a plan: the file name field, the pop-ups found by the
// values they show, and the checkboxes found by their titles, each read back after it was set.

#include <Quenda2/automation/export/ProToolsBounceDialogDriver.h>
#include <Quenda2/automation/export/internal/BounceDialogBasics.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/windows/ProToolsAXReaders.h>
#include <Quenda2/automation/windows/ProToolsSessionDialogSteps.h>
#include <Quenda2/model/CoreError.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/text/Text.h>

#include <QLocale>
#include <QString>

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

namespace quenda {

namespace {

using AX = AXUIAutomator;
using Element = sk::ax::Element;
using sk::log::pub;
using namespace std::chrono_literals;
using bouncedialog::failure;
using bouncedialog::inventoryDepth;
using bouncedialog::inventoryLimit;
using bouncedialog::press;

// How many levels below the dialog the searches for the text field, the pop-ups and the checkboxes
// go. A control nested deeper than this counts as missing.
constexpr int controlDepth = 6;
constexpr int menuItemDepth = 3;

// Pauses that give Pro Tools time to take in a change before the next read or key. Too short a
// pause makes a read-back see the old value, and a step that did work is then repeated or reported
// as failed.
constexpr auto afterValueWrite = 150ms;
constexpr auto afterFocusing = 250ms;
constexpr auto afterSelectAll = 100ms;
constexpr auto afterTyping = 300ms;
// Ten looks with 100 ms between them give a pressed pop-up about one second to open its menu.
constexpr int menuLooks = 10;
constexpr auto menuLookPause = 100ms;
constexpr auto beforeNextAttempt = 200ms;
constexpr auto afterItemPress = 200ms;
constexpr auto afterCheckboxPress = 150ms;
constexpr int popUpAttempts = 2;

// The values by which a pop-up is recognised, matched whole and with their case. They serve twice:
// setPopUpInDomain finds its pop-up with them, and findMixSourcePopUp rules pop-ups out with them.
// A value added here therefore changes both searches.
constexpr std::array<std::string_view, 3> fileTypeValues{"WAV", "AIFF", "MP3"};
constexpr std::array<std::string_view, 3> fileFormatValues{"Interleaved", "Multiple mono", "Mono"};

// Lowercases UTF-8 text through QString, so letters outside ASCII are folded too, by the rules of
// the default locale.
QString foldedCase(std::string_view text)
{
    return QLocale().toLower(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

bool containsIgnoringCase(std::string_view text, std::string_view part)
{
    return foldedCase(text).contains(foldedCase(part));
}

// An exact comparison: "WAV" is found among the file types, "wav" or "WAV file" is not.
template <std::size_t N> bool isOneOf(const std::string& value, const std::array<std::string_view, N>& values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

bool isFileTypeValue(const std::string& value)
{
    return isOneOf(value, fileTypeValues);
}

bool isFileFormatValue(const std::string& value)
{
    return isOneOf(value, fileFormatValues);
}

// Tests for a part of the text, since the number varies: "24 Bit" passes, while "24-bit" does not
// because the case counts.
bool isBitDepthValue(const std::string& value)
{
    return value.find("Bit") != std::string::npos;
}

bool isSampleRateValue(const std::string& value)
{
    return value.find("kHz") != std::string::npos;
}

// Collects the buttons afresh on each call, so the values read from them are those the dialog
// shows at that moment.
std::vector<Element> popUpButtons(const Element& dialog, std::stop_token stop)
{
    std::vector<Element> buttons;
    AXElementSearch::collectPopUpButtons(controlDepth, false, buttons, dialog, std::move(stop));
    return buttons;
}

std::string stateWord(bool ticked)
{
    return ticked ? "ticked" : "unticked";
}

void logVerified(const std::string& name, bool wanted)
{
    automationLogger().debug("bounceDialog: ", pub(name), " checkbox verified ", pub(stateWord(wanted)));
}

void appendNote(std::vector<std::string>& notes, const std::optional<std::string>& note)
{
    if (note) {
        notes.push_back(*note);
    }
}

// Looks among the direct children of the pop-up for its menu. No value means that the menu is not
// open, or not yet, which is why popUpAttempt asks repeatedly.
std::optional<Element> popUpMenu(const Element& popUp)
{
    for (const Element& child : AX::axChildren(popUp)) {
        if (AX::axRole(child) == sk::ax::role::menu) {
            return child;
        }
    }
    return std::nullopt;
}

} // namespace

bool ProToolsBounceDialogDriver::isCheckbox(const Element& element, const std::vector<std::string>& labels)
{
    // The checkbox search tests the element itself at depth 0.
    return AXElementSearch::findDescendantMatching(0, element, labels).has_value();
}

// Accepts an equal value, or one that contains the other in either direction whatever the case, so
// a label still matches when the dialog shows it with extra words. A value that cannot be read
// does not match. It decides both whether a pop-up needs to be touched and whether a choice took
// effect.
bool ProToolsBounceDialogDriver::popUpValueMatches(const Element& popUp, std::string_view wanted)
{
    const auto value = AX::axStringValue(popUp);
    if (!value) {
        return false;
    }
    return *value == wanted || containsIgnoringCase(*value, wanted) || containsIgnoringCase(wanted, *value);
}

// Keeps "cannot be read" apart from "unticked", because setCheckbox must not press a box whose
// state it does not know. Any number other than 0 counts as ticked.
ProToolsBounceDialogDriver::CheckboxState ProToolsBounceDialogDriver::checkboxValue(const Element& checkbox)
{
    const auto value = AX::axDoubleValue(checkbox, sk::ax::attribute::value);
    if (!value) {
        return CheckboxState::unreadable;
    }
    return *value == 0 ? CheckboxState::unticked : CheckboxState::ticked;
}

// Finds the pop-up by exclusion, since source names differ from session to session and form no
// fixed set of values. The first button with a readable, non-empty value outside the four other
// domains is taken. With pop-ups showing "WAV", "Interleaved", "24 Bit", "48 kHz" and "Main Out",
// the first four are skipped and the last is returned.
std::optional<Element> ProToolsBounceDialogDriver::findMixSourcePopUp(const Element& dialog, std::stop_token stop)
{
    for (const Element& button : popUpButtons(dialog, std::move(stop))) {
        const auto value = AX::axStringValue(button);
        if (!value || value->empty() || isFileTypeValue(*value) || isFileFormatValue(*value) || isBitDepthValue(*value)
            || isSampleRateValue(*value)) {
            continue;
        }
        return button;
    }
    return std::nullopt;
}

// Fills the dialog one control at a time and returns the notes on what could not be done or
// confirmed but does not spoil the print. Anything worse is thrown, and bounce() then closes the
// dialog. The selection and checkbox steps take no stop token, so a cancellation that arrives
// during one of them takes effect at the next throwIfCancelled.
QCoro::Task<std::vector<std::string>>
ProToolsBounceDialogDriver::configureDialog(Element dialog, ProToolsBounceDialogPlan plan, std::stop_token stop)
{
    std::vector<std::string> notes;
    // Each step's task is named before it is awaited: its arguments are temporaries.
    auto fileName = setFileName(plan.fileName, dialog, stop);
    const std::optional<std::string> fileNameNote = co_await std::move(fileName);
    appendNote(notes, fileNameNote);
    sk::throwIfCancelled(stop);
    auto fileType = setFileTypePopUp(dialog, "file type", plan.fileTypeLabel, stop);
    co_await std::move(fileType);
    sk::throwIfCancelled(stop);
    auto fileFormat = setFileFormatPopUp(dialog, "file format", plan.fileFormatLabel, stop);
    co_await std::move(fileFormat);
    sk::throwIfCancelled(stop);
    // An MP3 has no bit depth: the pop-up keeps whatever it shows.
    if (plan.bitDepthLabel) {
        auto bitDepth = setBitDepthPopUp(dialog, "bit depth", *plan.bitDepthLabel, stop);
        co_await std::move(bitDepth);
    }
    sk::throwIfCancelled(stop);
    auto sampleRate = setSampleRatePopUp(dialog, "sample rate", plan.sampleRateLabel, stop);
    co_await std::move(sampleRate);
    sk::throwIfCancelled(stop);
    // A plan without a source name leaves the pop-up alone. With a name, a pop-up that is not
    // found gives a note, but one that is found and refuses the name throws from selectPopUpItem.
    if (plan.mixSourceName) {
        if (const auto popUp = findMixSourcePopUp(dialog, stop)) {
            auto mixSource = selectPopUpItem(*plan.mixSourceName, *popUp, "mix source", dialog);
            co_await std::move(mixSource);
        } else {
            notes.push_back("mix source pop-up not found \u2014 bounced from the dialog's current source");
            automationLogger().notice(
                "bounceDialog: mix source pop-up not found \u2014 leaving the dialog's current source");
        }
    }
    sk::throwIfCancelled(stop);
    auto offline = setOffline(dialog, plan.offline, stop);
    co_await std::move(offline);
    sk::throwIfCancelled(stop);
    // Not taken from the plan: the box is unticked for every print that goes through here.
    auto addMp3 = turnOffAddMp3InDialog(dialog, stop);
    const std::optional<std::string> addMp3Note = co_await std::move(addMp3);
    appendNote(notes, addMp3Note);
    sk::throwIfCancelled(stop);
    auto bypass = setBypassEffects(dialog, plan.bypassEffects, stop);
    const std::optional<std::string> bypassNote = co_await std::move(bypass);
    appendNote(notes, bypassNote);
    co_return notes;
}

// Tries a direct write of the value first and types the name only if the field does not read back
// as written. Returns nothing when the name was confirmed and a note when the field reads empty or
// not at all after typing. It throws when the field shows some other text, since the file would
// then get the wrong name.
QCoro::Task<std::optional<std::string>> ProToolsBounceDialogDriver::setFileName(std::string fileName, Element dialog,
                                                                                std::stop_token stop)
{
    const auto field = AXElementSearch::findFirstTextField(controlDepth, dialog, stop);
    if (!field) {
        ProToolsAX::logInventory(dialog, "bounceDialog[file name]", inventoryDepth, inventoryLimit);
        throw failure("file name text field not found");
    }

    // The result of the write is not looked at; the read-back below decides.
    sk::ax::setAttributeValue(*field, sk::ax::attribute::value, sk::ax::Value(fileName));
    co_await sleeper_.sleep(afterValueWrite);
    // A value that cannot be read compares unequal to the name, so that case goes on to the typing
    // as well.
    if (AX::axStringValue(*field) == fileName) {
        automationLogger().debug("bounceDialog: file name set via AXValue write");
        co_return std::nullopt;
    }

    // The field kept its text: type the name into it as a user would. Every key and click below
    // reaches the frontmost application, so each goes only while that is Pro Tools.
    SessionDialogSteps::DialogInput input(workspace_, sleeper_, {});
    // Position and size may each be unreadable. The click needs both, since it aims at the middle:
    // a field at (100, 200) that is 300 wide and 20 high is clicked at (250, 210).
    const auto position = AX::axPosition(*field);
    const auto size = AX::axSize(*field);
    const bool clicked =
        position && size && input.click({position->x + size->width / 2, position->y + size->height / 2});
    if (!clicked) {
        // The notice is logged just when a click was tried and refused. Without a position or size
        // there was nothing to click, and the field is focused silently.
        if (position && size) {
            automationLogger().notice(
                "bounceDialog: Pro Tools is not frontmost \u2014 focusing the file name field instead of clicking it");
        }
        sk::ax::setAttributeValue(*field, sk::ax::attribute::focused, sk::ax::Value(true));
    }
    co_await sleeper_.sleep(afterFocusing);

    // Asked again right before typing, because another application may have come forward during
    // the pauses. Selecting all first makes the typed name replace the old text instead of joining
    // it.
    const bool inFront = co_await bringProToolsForward(stop);
    const std::string lostFocus = "Pro Tools lost the focus before the file name could be typed";
    if (!inFront || !input.selectAll()) {
        throw failure(lostFocus);
    }
    co_await sleeper_.sleep(afterSelectAll);
    if (!input.type(fileName)) {
        throw failure(lostFocus);
    }
    co_await sleeper_.sleep(afterTyping);

    // An unreadable field and an empty one both become "" here. Neither proves a wrong name, so
    // they end in the note below, while any other text that differs from the name is an error.
    const std::string readBack = AX::axStringValue(*field).value_or("");
    if (readBack == fileName) {
        automationLogger().debug("bounceDialog: file name set via click+type");
        co_return std::nullopt;
    }
    if (!readBack.empty()) {
        throw failure("file name field reads '" + readBack + "' after typing '" + fileName + "'");
    }
    automationLogger().notice("bounceDialog: file name read-back unavailable after typing '", pub(fileName), "'");
    co_return "file name field read-back unavailable \u2014 typed '" + fileName + "' unverified";
}

// This and the three functions below differ just in the test that recognises their pop-up. The
// name is the word used in logs and errors, the label is the value to choose.
QCoro::Task<void> ProToolsBounceDialogDriver::setFileTypePopUp(Element dialog, std::string name, std::string label,
                                                               std::stop_token stop)
{
    co_await setPopUpInDomain(dialog, std::move(name), std::move(label), &isFileTypeValue, std::move(stop));
}

QCoro::Task<void> ProToolsBounceDialogDriver::setFileFormatPopUp(Element dialog, std::string name, std::string label,
                                                                 std::stop_token stop)
{
    co_await setPopUpInDomain(dialog, std::move(name), std::move(label), &isFileFormatValue, std::move(stop));
}

QCoro::Task<void> ProToolsBounceDialogDriver::setBitDepthPopUp(Element dialog, std::string name, std::string label,
                                                               std::stop_token stop)
{
    co_await setPopUpInDomain(dialog, std::move(name), std::move(label), &isBitDepthValue, std::move(stop));
}

QCoro::Task<void> ProToolsBounceDialogDriver::setSampleRatePopUp(Element dialog, std::string name, std::string label,
                                                                 std::stop_token stop)
{
    co_await setPopUpInDomain(dialog, std::move(name), std::move(label), &isSampleRateValue, std::move(stop));
}

// Takes the first pop-up whose shown value passes the test and hands it to selectPopUpItem. If
// none passes, the controls are logged and the step fails. The token reaches only the search; a
// selection that has begun runs to its end.
QCoro::Task<void> ProToolsBounceDialogDriver::setPopUpInDomain(Element dialog, std::string name, std::string label,
                                                               bool (*inDomain)(const std::string&),
                                                               std::stop_token stop)
{
    // Found by what it shows, not by position: the dialog's layout differs between releases.
    const std::vector<Element> candidates = popUpButtons(dialog, std::move(stop));
    for (const Element& popUp : candidates) {
        // An unreadable value is tested as "", which lies in none of the four domains, so such a
        // pop-up is passed over.
        if (inDomain(AX::axStringValue(popUp).value_or(""))) {
            // Moving the label and name inside the loop is sound because the function returns
            // straight after. When no pop-up matched, the name is still intact for the error
            // below.
            auto selecting = selectPopUpItem(std::move(label), popUp, std::move(name), dialog);
            co_await std::move(selecting);
            co_return;
        }
    }
    ProToolsAX::logInventory(dialog, "bounceDialog[" + name + "]", inventoryDepth, inventoryLimit);
    throw failure(name + " pop-up not found by its value domain");
}

// Leaves a pop-up alone that already shows a matching value, which saves opening its menu.
// Otherwise it makes up to two attempts, each judged by the value shown afterwards.
QCoro::Task<void> ProToolsBounceDialogDriver::selectPopUpItem(std::string label, Element popUp, std::string name,
                                                              Element dialog)
{
    if (popUpValueMatches(popUp, label)) {
        co_return;
    }
    for (int attempt = 1; attempt <= popUpAttempts; ++attempt) {
        auto trying = popUpAttempt(label, popUp, name, attempt);
        if (co_await std::move(trying)) {
            co_return;
        }
    }
    // The last attempt may have left the menu open, and it would then cover the dialog that is
    // about to be cancelled.
    sendEscape("to close the " + name + " menu");
    ProToolsAX::logInventory(dialog, "bounceDialog[" + name + "]", inventoryDepth, inventoryLimit);
    throw failure("could not set " + name + " pop-up to '" + label + "'");
}

// One attempt at opening the menu, pressing an item and reading the pop-up back. It returns false
// if the menu does not open, if no item fits or if the value does not match afterwards, and
// selectPopUpItem decides whether to try again.
QCoro::Task<bool> ProToolsBounceDialogDriver::popUpAttempt(std::string label, Element popUp, std::string name,
                                                           int attempt)
{
    // A refused press shows as a menu that never opens.
    press(popUp);
    std::optional<Element> menu;
    for (int look = 0; look < menuLooks && !menu; ++look) {
        menu = popUpMenu(popUp);
        if (!menu) {
            co_await sleeper_.sleep(menuLookPause);
        }
    }
    if (!menu) {
        co_await sleeper_.sleep(beforeNextAttempt);
        co_return false;
    }

    std::vector<Element> items;
    AXElementSearch::collectMenuItems(menuItemDepth, false, items, *menu);
    // Runs parallel to the items: an unreadable title is kept as "", so that a position in this
    // list is the same position among the items.
    std::vector<std::string> titles;
    titles.reserve(items.size());
    for (const Element& item : items) {
        titles.push_back(AX::axTitle(item).value_or(""));
    }
    // An equal title first: "Mono" must not pick "Multiple mono", which merely contains it.
    auto chosen = std::find(titles.begin(), titles.end(), label);
    // Only without an equal title does the first one containing the label win, in menu order:
    // "Interleaved" would then pick a title such as "Interleaved (stereo)".
    if (chosen == titles.end()) {
        chosen = std::find_if(titles.begin(), titles.end(),
                              [&label](const std::string& title) { return containsIgnoringCase(title, label); });
    }
    if (chosen == titles.end()) {
        // Closes the menu before the next attempt, which begins by pressing the pop-up again.
        sendEscape("to close the " + name + " menu");
        automationLogger().notice("bounceDialog: ", pub(name), " menu has no item for '", pub(label),
                                  "' \u2014 items: [", pub(sk::text::joined(titles, " | ")), "]");
        co_await sleeper_.sleep(beforeNextAttempt);
        co_return false;
    }

    // The distance from the start of the titles is the index of the item to press.
    press(items[static_cast<std::size_t>(chosen - titles.begin())]);
    co_await sleeper_.sleep(afterItemPress);
    // The press result is ignored; the value the pop-up now shows is what counts.
    if (popUpValueMatches(popUp, label)) {
        automationLogger().debug("bounceDialog: ", pub(name), " pop-up verified '", pub(label), "' (attempt ",
                                 pub(static_cast<long>(attempt)), ")");
        co_return true;
    }
    co_await sleeper_.sleep(beforeNextAttempt);
    co_return false;
}

// Brings a checkbox to the wanted state and confirms it. A press toggles the box, so the state is
// read first and a box that is already right is not pressed.
QCoro::Task<void> ProToolsBounceDialogDriver::setCheckbox(Element checkbox, bool wanted, std::string name)
{
    const CheckboxState target = wanted ? CheckboxState::ticked : CheckboxState::unticked;
    CheckboxState state = checkboxValue(checkbox);
    // Without a known starting state a press could just as well turn the box the wrong way.
    if (state == CheckboxState::unreadable) {
        throw failure(name + " checkbox value is unreadable");
    }
    // Two presses at most: one that did not take is tried once more.
    for (int pressCount = 0; state != target && pressCount < 2; ++pressCount) {
        press(checkbox);
        co_await sleeper_.sleep(afterCheckboxPress);
        if (const CheckboxState read = checkboxValue(checkbox); read != CheckboxState::unreadable) {
            state = read;
        }
    }
    // Reached with the target state either at once or after one or two presses; anything else is
    // an error for the caller to judge.
    if (state != target) {
        throw failure(name + " checkbox did not verify as " + stateWord(wanted));
    }
    logVerified(name, wanted);
}

// A missing Offline checkbox is an error whatever value is wanted, unlike a missing Add MP3 or an
// unwanted Bypass Effects.
QCoro::Task<void> ProToolsBounceDialogDriver::setOffline(Element dialog, bool wanted, std::stop_token stop)
{
    const auto checkbox = AXElementSearch::findDescendantMatching(controlDepth, dialog, {"Offline"}, stop);
    if (!checkbox) {
        ProToolsAX::logInventory(dialog, "bounceDialog[Offline]", inventoryDepth, inventoryLimit);
        throw failure("Offline checkbox not found");
    }
    auto setting = setCheckbox(*checkbox, wanted, "Offline");
    co_await std::move(setting);
}

// Unticks the box if there is one. A missing box yields no note, because nothing can be added
// then. A CoreError from setCheckbox becomes a note for the user, and other exceptions pass
// through.
QCoro::Task<std::optional<std::string>> ProToolsBounceDialogDriver::turnOffAddMp3InDialog(Element dialog,
                                                                                          std::stop_token stop)
{
    const auto checkbox = AXElementSearch::findDescendantMatching(controlDepth, dialog, {"Add MP3"}, stop);
    if (!checkbox) {
        automationLogger().notice("bounceDialog: Add MP3 checkbox not found \u2014 nothing to turn off");
        co_return std::nullopt;
    }
    bool unset = false;
    try {
        auto unticking = setCheckbox(*checkbox, false, "Add MP3");
        co_await std::move(unticking);
    } catch (const CoreError&) {
        // The print itself is fine; at worst an MP3 appears beside it.
        unset = true;
    }
    if (unset) {
        co_return "Pro Tools\u2019 \u201cAdd MP3\u201d could not be turned off \u2014 an extra MP3 may appear beside "
                  "this print";
    }
    co_return std::nullopt;
}

// Accepts either title for the control. A missing control is an error only when the bypass is
// wanted; otherwise the print matches the plan anyway and a note is enough.
QCoro::Task<std::optional<std::string>> ProToolsBounceDialogDriver::setBypassEffects(Element dialog, bool wanted,
                                                                                     std::stop_token stop)
{
    const auto checkbox =
        AXElementSearch::findDescendantMatching(controlDepth, dialog, {"Bypass Effects", "Bypass Processing"}, stop);
    if (checkbox) {
        auto setting = setCheckbox(*checkbox, wanted, "Bypass Effects");
        co_await std::move(setting);
        co_return std::nullopt;
    }
    ProToolsAX::logInventory(dialog, "bounceDialog[Bypass]", inventoryDepth, inventoryLimit);
    if (wanted) {
        throw failure("Bounce dialog has no Bypass Effects control \u2014 dialog layout mismatch (pending live "
                      "verification)");
    }
    co_return "Bypass Effects checkbox not found \u2014 bounce proceeds without bypass, as planned";
}

} // namespace quenda
