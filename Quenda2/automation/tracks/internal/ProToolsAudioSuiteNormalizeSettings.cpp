/*
 * Puts the Normalize window into the requested state and checks that it stays there. applySettings
 * works through the controls in a fixed order and gives up at the first one that doesn't read back
 * as asked, so a true result means each of them was confirmed. settingsHold is the read-only
 * counterpart that the render loop calls before each track. Both rely on the same text helpers,
 * which turn the requested modes into the words the plug-in shows and its level text into a
 * number.
 */
#include <Quenda2/automation/tracks/ProToolsAudioSuiteNormalize.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>
#include <Quenda2/automation/windows/ProToolsAXReaders.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/text/Text.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

// Setting the Normalize window: three pop-ups, the Use In Playlist toggle, the RMS/Peak slider
// and the level. Each setting is read back before the next; the level has no settable value and
// is typed into the plug-in's own view, at a spot measured on one layout only, so a view of
// another size is never clicked.
namespace quenda {

namespace {

using namespace std::chrono_literals;
using sk::log::pub;
using AX = AXUIAutomator;
namespace Search = AXElementSearch;

// Limits on how far each element search descends: from the window to its controls, to the
// plug-in's view, and from an opened menu to its items.
constexpr int controlDepth = 4;
constexpr int viewDepth = 3;
constexpr int menuItemDepth = 2;
// 40 looks of 60 ms give a menu 2.4 s to open.
constexpr int popUpLooks = 40;
constexpr auto popUpPoll = 60ms;
// Pause between acting on a control and reading it back; read too early, the control could still
// show its old value.
constexpr auto settle = 300ms;
constexpr auto popUpTimeout = 300ms;
// Levels are typed with one decimal, so rounding alone can move a value by up to about 0.05; the
// tolerance leaves room for that and no more.
constexpr double alreadySetTolerance = 0.05; // strictly below: left alone
constexpr double acceptedTolerance = 0.05;   // at most: accepted
// Where the level entry sits, measured from the top left corner of the plug-in's view. Valid only
// for the view size that setLevel checks first.
constexpr double entryOffsetX = 398;
constexpr double entryOffsetY = 40;
constexpr sk::KeyCode escapeKey = 53;
constexpr sk::KeyCode returnKey = 36;

// Whether a level reading matches the wanted one. No reading and an infinite one both count as no
// match, so an unreadable slider can't pass for a correct setting.
bool within(std::optional<double> value, double level, bool strictly)
{
    if (!value || !std::isfinite(*value)) {
        return false;
    }
    const double difference = std::abs(*value - level);
    return strictly ? difference < alreadySetTolerance : difference <= acceptedTolerance;
}

} // namespace

// Turns the slider's text into a number: "-23.0 dB" gives -23, "+3.5" gives 3.5 and "-INF dB"
// gives negative infinity. Missing text, or anything left over besides the number, gives nullopt.
std::optional<double> ProToolsAudioSuiteNormalize::parseDecibels(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    std::string rest;
    // Drops each "dB" wherever it stands. The match is case-sensitive and runs before the
    // uppercasing.
    for (std::size_t at = 0; at < text->size();) {
        if (text->compare(at, 2, "dB") == 0) {
            at += 2;
        } else {
            rest.push_back((*text)[at++]);
        }
    }
    rest = sk::text::uppercased(sk::text::trimmingWhitespaceAndNewlines(rest));
    // Silence is shown as a word, so it is caught before the number parser; within then turns it
    // down as not finite.
    if (rest.find("INF") != std::string::npos) {
        return -std::numeric_limits<double>::infinity();
    }
    std::string_view number = rest;
    // from_chars doesn't accept a leading plus, so one is removed by hand. The second test keeps
    // "+-3" from being read as -3.
    if (number.starts_with('+')) {
        number.remove_prefix(1);
        if (number.starts_with('-') || number.starts_with('+')) {
            return std::nullopt;
        }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The whole text must be used up, so "12x" is refused instead of being read as 12. The finite
    // test also refuses "NAN", which from_chars would accept.
    if (number.empty() || error != std::errc{} || end != number.data() + number.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The plus sign in the format makes the request stand out: 3 is shown as "+3.0".
std::string ProToolsAudioSuiteNormalize::capMessage(float requestedLevel)
{
    char requested[32];
    std::snprintf(requested, sizeof requested, "%+.1f", static_cast<double>(requestedLevel));
    return std::string("Level normalized to 0 dBFS instead of ") + requested
           + " dBFS — Pro Tools' Normalize stops at 0";
}

std::string ProToolsAudioSuiteNormalize::tallyMessage(long missing, long targets)
{
    return "Level not normalized on " + std::to_string(missing) + " of " + std::to_string(targets) + " track(s)";
}

// Used both as the menu entry to look for and as the value the pop-up must show afterwards, so it
// has to match the plug-in's wording exactly, case included.
std::string_view ProToolsAudioSuiteNormalize::popUpText(NormalizeInputMode inputMode)
{
    return inputMode == NormalizeInputMode::mono ? "mono mode" : "multi-input mode";
}

// The words the RMS/Peak control reports as its value description, compared exactly.
std::string_view ProToolsAudioSuiteNormalize::measureText(NormalizeMode mode)
{
    return mode == NormalizeMode::rms ? "RMS" : "Peak";
}

// One decimal: -23 becomes "-23.0" and -23.04 also becomes "-23.0", which is 0.04 off and still
// accepted on reading back.
std::string ProToolsAudioSuiteNormalize::typedLevel(double level)
{
    char typed[32];
    std::snprintf(typed, sizeof typed, "%.1f", level);
    return typed;
}

// Reads the three settings that come from the caller and changes nothing. The controls are
// searched for afresh on each call, and one that can't be found counts as a mismatch, so the
// caller stops instead of rendering blind.
bool ProToolsAudioSuiteNormalize::settingsHold(const sk::ax::Element& window, NormalizeMode mode,
                                               NormalizeInputMode inputMode, double level, std::stop_token stop)
{
    const auto levelControl = Search::findLevelControl(controlDepth, window, stop);
    if (!levelControl || !within(parseDecibels(AX::axValueDescription(*levelControl)), level, false)) {
        return false;
    }
    const auto measure = Search::findRMSPeakControl(controlDepth, window, stop);
    if (!measure || AX::axValueDescription(*measure) != measureText(mode)) {
        return false;
    }
    const auto input = Search::findInputModeControl(controlDepth, window, stop);
    return input && AX::axStringValue(*input) == popUpText(inputMode);
}

// Returns true only when each setting has read back as asked. It stops at the first failure and
// leaves the earlier settings in place; closing the window is up to the caller.
QCoro::Task<bool> ProToolsAudioSuiteNormalize::applySettings(sk::ax::Element window, sk::ax::Element application,
                                                             NormalizeMode mode, NormalizeInputMode inputMode,
                                                             double level, std::stop_token stop)
{
    // 1. The three pop-ups.
    std::vector<std::pair<std::string, std::string>> popUps;
    // Each pair is the entry to choose and the identifier of its pop-up. The trailing space in
    // "src " belongs to the identifier.
    popUps.emplace_back(std::string(popUpText(inputMode)), "nmin");
    popUps.emplace_back("entire selection", "src ");
    popUps.emplace_back("create individual files", "file");
    for (const auto& popUp : popUps) {
        if (!co_await selectPopUpEntry(popUp.first, popUp.second, window, application, stop)) {
            ProToolsAX::logInventory(window, "Normalize window", 4, 60);
            co_return false;
        }
    }

    // 2. Use In Playlist.
    const auto toggle = Search::findUseInPlaylistToggle(controlDepth, window, stop);
    if (!toggle) {
        automationLogger().error("normalize: no 'Use In Playlist' toggle in the window");
        co_return false;
    }
    // Pressed only when it is off, since pressing a toggle that is already on would turn it off.
    if (AX::axStringValue(*toggle) != "Selected") {
        sk::ax::performAction(*toggle, sk::ax::action::press);
        co_await sleeper_.sleep(settle);
        if (AX::axStringValue(*toggle) != "Selected") {
            automationLogger().error("normalize: 'Use In Playlist' would not turn on");
            co_return false;
        }
    }

    // 3-4.
    if (!co_await setRMSPeak(mode, window, stop)) {
        co_return false;
    }
    co_return co_await setLevel(window, application, level, stop);
}

// Chooses one entry in the pop-up with the given identifier. The result rests on what the pop-up
// shows at the end, not on whether a press reported success.
QCoro::Task<bool> ProToolsAudioSuiteNormalize::selectPopUpEntry(std::string text, std::string identifier,
                                                                sk::ax::Element window, sk::ax::Element application,
                                                                std::stop_token stop)
{
    // 1-2.
    auto popUp = Search::findElementWithIdentifier(controlDepth, window, identifier, stop);
    if (!popUp) {
        automationLogger().error("normalize: no pop-up '", pub(identifier), "' in the window");
        co_return false;
    }
    // Already right: no menu is opened and Pro Tools needn't come to the front.
    if (AX::axStringValue(*popUp) == text) {
        co_return true;
    }

    // 3-4. The press must not block while its menu is open.
    if (!co_await activate(stop)) {
        co_return false;
    }
    // Taken after activation and before the press, so the menu is the window that is new.
    const std::vector<sk::ax::Element> windowsBefore = AX::axWindows(application);
    // The short timeout lets the press return after 300 ms even though the application may not
    // answer until its menu closes; the loop below then finds the menu.
    popUp->setMessagingTimeout(popUpTimeout);
    sk::ax::performAction(*popUp, sk::ax::action::press);

    // 5. The menu is a window of its own.
    std::vector<sk::ax::Element> opened;
    for (int look = 0; look < popUpLooks && opened.empty(); ++look) {
        co_await sleeper_.sleep(popUpPoll);
        opened = windowsOpenedSince(application, windowsBefore);
    }
    if (opened.empty()) {
        automationLogger().error("normalize: pop-up '", pub(identifier), "' did not open");
        co_return false;
    }

    // 6. The entry, else an inventory of what the menu offers.
    if (const auto entry = Search::findMenuItemTitled(menuItemDepth, opened.front(), text, stop)) {
        sk::ax::performAction(*entry, sk::ax::action::press);
        co_await sleeper_.sleep(settle);
    } else {
        automationLogger().error("normalize: pop-up '", pub(identifier), "' has no entry '", pub(text),
                                 "' — inventory follows");
        ProToolsAX::logInventory(opened.front(), "pop-up '" + identifier + "'", 2, 20);
    }
    // Reached with or without an entry pressed. A menu left open would get in the way of the next
    // control, so Escape is sent, but only while a new window is still showing.
    if (!windowsOpenedSince(application, windowsBefore).empty()) {
        pressKeyForProTools(escapeKey, "Escape");
    }
    const std::optional<std::string> value = AX::axStringValue(*popUp);
    if (value == text) {
        co_return true;
    }
    automationLogger().error("normalize: pop-up '", pub(identifier), "' reads '", pub(value.value_or("—")),
                             "', asked '", pub(text), "'");
    co_return false;
}

// Moves the control by one step if it doesn't already show the wanted word, then reads it back.
QCoro::Task<bool> ProToolsAudioSuiteNormalize::setRMSPeak(NormalizeMode mode, sk::ax::Element window,
                                                          std::stop_token stop)
{
    const auto control = Search::findRMSPeakControl(controlDepth, window, stop);
    if (!control) {
        automationLogger().error("normalize: no RMS/Peak control in the window");
        co_return false;
    }
    const std::string_view wanted = measureText(mode);
    if (AX::axValueDescription(*control) == wanted) {
        co_return true;
    }
    // The control works as a slider with RMS at the lower end and Peak at the upper one, so the
    // direction of the step picks the mode.
    sk::ax::performAction(*control, mode == NormalizeMode::rms ? sk::ax::action::decrement : sk::ax::action::increment);
    co_await sleeper_.sleep(settle);
    const std::optional<std::string> value = AX::axValueDescription(*control);
    if (value == wanted) {
        co_return true;
    }
    automationLogger().error("normalize: RMS/Peak reads '", pub(value.value_or("—")), "', asked ", pub(wanted));
    co_return false;
}

// Types the level into the plug-in's own entry and confirms it on the slider. Each step that could
// touch something else is guarded: the view's size before the click, the front application before
// the click, and the focused window before the typing. If a guard fails, the method returns false
// without going further.
QCoro::Task<bool> ProToolsAudioSuiteNormalize::setLevel(sk::ax::Element window, sk::ax::Element application,
                                                        double level, std::stop_token stop)
{
    // 1-2.
    const auto control = Search::findLevelControl(controlDepth, window, stop);
    if (!control) {
        automationLogger().error("normalize: no level slider in the window");
        co_return false;
    }
    // Already at the level: with -23.0 showing and -23 asked, nothing is clicked or typed.
    if (within(parseDecibels(AX::axValueDescription(*control)), level, true)) {
        co_return true;
    }

    // 3. The entry's spot is known for this one layout.
    const auto view = Search::findPlugInView(viewDepth, window, stop);
    const auto position = view ? AX::axPosition(*view) : std::nullopt;
    const auto size = view ? AX::axSize(*view) : std::nullopt;
    // An exact match is needed, because the offsets mean nothing on a view of another size.
    if (!position || !size || size->width != plugInViewWidth || size->height != plugInViewHeight) {
        automationLogger().error(
            "normalize: plug-in view missing or not 453×80 — not clicking a layout nobody measured");
        co_return false;
    }

    // 4-6. The click goes through the HID tap: only with Pro Tools in front right before it.
    const std::string typed = typedLevel(level);
    if (!co_await activate(stop)) {
        co_return false;
    }
    // activate has just succeeded, but the click lands on whatever is at that point of the screen,
    // so the front application is checked once more.
    if (!proToolsInFront()) {
        automationLogger().notice("normalize: click withheld — Pro Tools is not in front");
        co_return false;
    }
    // Screen coordinates: with the view at (100, 200) the click goes to (498, 240), halfway down
    // the 80-point view.
    AX::click(sk::eventFlags::none, sk::ScreenPoint{position->x + entryOffsetX, position->y + entryOffsetY});
    co_await sleeper_.sleep(settle);

    // 7. Typing into any other window would change something nobody asked for.
    const auto focused = ProToolsAX::focusedWindow(application);
    if (!focused || AX::axTitle(*focused) != windowTitle) {
        automationLogger().error(
            "normalize: the Normalize window didn't take the focus after the click — nothing typed");
        co_return false;
    }

    // 8. The text and Return go to Pro Tools' process, else the HID tap while it is in front.
    const std::optional<sk::ProcessId> pid = proToolsPid();
    if (!pid && !proToolsInFront()) {
        automationLogger().notice("normalize: typing withheld — Pro Tools is not in front");
        co_return false;
    }
    AX::typeText(typed, pid, sleeper_);
    // Return ends the entry; it goes the same way as the text so that the two arrive in order at
    // the same place.
    AX::pressKey(returnKey, sk::eventFlags::none, pid);
    co_await sleeper_.sleep(settle);

    // 9.
    const std::optional<std::string> reads = AX::axValueDescription(*control);
    // The slider is read again, and its value decides the result; that the keys were sent proves
    // nothing. The comparison is with the requested level, not with the rounded text.
    if (within(parseDecibels(reads), level, false)) {
        automationLogger().notice("normalize: level set to ", pub(reads.value_or("")));
        co_return true;
    }
    automationLogger().error("normalize: level reads '", pub(reads.value_or("—")), "' after typing ", pub(typed));
    co_return false;
}

} // namespace quenda
