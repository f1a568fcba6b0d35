/*
 * Takes Pro Tools through a bounce by its user interface: menu, dialog, confirmation and the wait
 * for the progress panel to go. A second entry opens the same dialog just to untick Add MP3 and
 * leaves it by Cancel. Both first check the language, the focus and the menu bar, because the
 * later steps find things by English titles and send input to the frontmost application. An error
 * while the dialog is filled or confirmed closes it before the error travels on. Once the bounce
 * runs, a cancellation or the time limit also stops it in Pro Tools.
 */
#include <Quenda2/automation/export/ProToolsBounceDialogDriver.h>
#include <Quenda2/automation/export/internal/BounceDialogBasics.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>
#include <Quenda2/automation/windows/ProToolsAXReaders.h>
#include <Quenda2/automation/windows/ProToolsLanguageGate.h>
#include <Quenda2/automation/windows/ProToolsMenuWindows.h>
#include <Quenda2/model/CoreError.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/events/KeyEvent.h>
#include <SystemKit/text/Text.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <utility>

namespace quenda {

namespace {

using AX = AXUIAutomator;
using Element = sk::ax::Element;
using sk::log::pub;
using namespace std::chrono_literals;

constexpr std::string_view dialogWord = "Bounce";
const std::vector<std::string> modalKeepList{"Bounce"};
const std::vector<std::string> selectAllPath{"Edit", "Select All"};
// Tried by confirmDialog only after the window's own default button could not be pressed.
const std::vector<std::string> confirmTitles{"Bounce", "OK"};
const std::vector<std::string> cancelTitles{"Cancel"};

// The 15 s are also written out in the "not responsive" messages of bounce() and turnOffAddMp3(),
// which must change together with this value.
constexpr int menuBarTimeoutMs = 15000;
constexpr int menuBarPollMs = 500;

// Looks times pause gives each limit: 5 s for the dialog to appear, 3 s for it to close after the
// confirmation and 3 s after a Cancel.
constexpr int dialogLooks = 50;
constexpr auto dialogLookPause = 100ms;
constexpr int confirmLooks = 30;
constexpr auto confirmLookPause = 100ms;
constexpr int closeLooks = 30;
constexpr auto closeLookPause = 100ms;

constexpr auto progressPause = 500ms;
// The wait gives up at the end of its 3600th pause: half an hour in.
constexpr std::int64_t progressLimitMs = 1799499;
// Up to 3 s to find the progress panel, then up to 15 s to see it go. The latter is named in the
// last error message of cancelBounceProgress.
constexpr int cancelScans = 12;
constexpr auto cancelScanPause = 250ms;
constexpr int watchScans = 30;
constexpr auto watchScanPause = 500ms;

constexpr int panelTextDepth = 3;
// Same depth as controlDepth in ProToolsBounceDialogControls.cpp, so both searches for Add MP3
// reach equally deep.
constexpr int checkboxDepth = 6;
using bouncedialog::failure;
using bouncedialog::inventoryDepth;
using bouncedialog::inventoryLimit;
using bouncedialog::press;

// Built once: the Bounce Mix spellings of the releases, newest first.
const std::vector<std::vector<std::string>>& bounceMenuPaths()
{
    // The order matters, since openBounceDialog stays with the first path it can press. Titles
    // with the single ellipsis character and with three dots are separate entries because they are
    // different text.
    static const std::vector<std::vector<std::string>> paths{
        {"File", "Bounce Mix\u2026"},
        {"File", "Bounce Mix..."},
        {"File", "Bounce to", "Disk\u2026"},
        {"File", "Bounce to", "Disk..."},
    };
    return paths;
}

// False both for a missing button and for a refused press, so callers can go on to their next way
// of pressing.
bool pressAttribute(const Element& window, std::string_view attribute)
{
    const auto button = sk::ax::elementAttribute(window, attribute);
    return button && press(*button);
}

// Every window as its title and subrole, "?" for what does not read as text.
std::string windowList(const Element& application)
{
    std::vector<std::string> entries;
    for (const Element& window : AX::axWindows(application)) {
        entries.push_back(AX::axTitle(window).value_or("?") + "[" + AX::axSubrole(window).value_or("?") + "]");
    }
    return sk::text::joined(entries, " | ");
}

// Asks for the windows anew each time, which is what lets the loops below notice the dialog
// appearing or closing.
std::optional<Element> bounceWindow(const Element& application)
{
    return AX::axWindowTitled(application, dialogWord);
}

} // namespace

ProToolsBounceDialogDriver::ProToolsBounceDialogDriver(AXUIAutomator& ui, sk::Sleeper& sleeper,
                                                       sk::Workspace& workspace)
    : ui_(ui)
    , sleeper_(sleeper)
    , workspace_(workspace)
{
}

// Runs one whole bounce and returns the notes from configureDialog. If the plan has a timeline
// start, the caller must have made the selection beforehand, as it is not touched here.
QCoro::Task<std::vector<std::string>> ProToolsBounceDialogDriver::bounce(ProToolsBounceDialogPlan plan,
                                                                         std::stop_token stop)
{
    // Comes first because a different language would make the menu paths, button titles and
    // checkbox labels below miss.
    const bool english = co_await ProToolsLanguageGate::check(workspace_);
    if (!english) {
        throw failure("Pro Tools UI is not English \u2014 the Bounce dialog automation needs English labels");
    }
    const bool inFront = co_await bringProToolsForward(stop);
    if (!inFront) {
        throw failure("Pro Tools did not come to the front \u2014 not driving the dialog from behind another app");
    }
    const std::optional<Element> application = co_await waitForProToolsMenuBar(menuBarTimeoutMs, menuBarPollMs);
    if (!application) {
        throw failure("Pro Tools is not responsive (no menu bar within 15s)");
    }
    sk::throwIfCancelled(stop);

    // A range is selected by the caller; without one the bounce covers the whole session.
    if (!plan.timelineStart) {
        const auto selectAll = AX::axMenuItemAtPath(selectAllPath, *application);
        if (!selectAll || !press(*selectAll)) {
            throw failure("Edit \u25b8 Select All not found for the whole-session selection");
        }
    }
    sk::throwIfCancelled(stop);
    // Done before the menu is used, since a leftover modal window could keep the Bounce item from
    // being pressed.
    ProToolsAX::dismissUnexpectedModal(*application, modalKeepList, sleeper_, workspace_);

    const Element dialog = co_await openBounceDialog(*application);

    std::vector<std::string> notes;
    // Holds whatever ends the filling or the confirmation early. A cancellation noticed in
    // configureDialog is caught here too, so the dialog is closed in that case as well.
    std::exception_ptr unfinished;
    try {
        notes = co_await configureDialog(dialog, plan, stop);
        co_await confirmDialog(dialog, *application);
    } catch (...) {
        unfinished = std::current_exception();
    }
    if (unfinished) {
        // Left open, the dialog would stand in the way of every later step.
        cancelDialogAfterFailure(*application);
        std::rethrow_exception(unfinished);
    }

    // The flag carries the cancellation out of the handler, because co_await is not allowed inside
    // a catch block. Other errors, such as the time limit, pass straight on; that one has already
    // stopped the bounce.
    bool cancelled = false;
    try {
        co_await waitForBounceProgress(*application, stop);
    } catch (const sk::CancellationError&) {
        cancelled = true;
    }
    if (cancelled) {
        // Stopping Pro Tools' bounce must run to its end although this task was cancelled.
        const auto stopping = sk::TaskHandle<void>::start(
            [this](std::stop_token) -> QCoro::Task<void> { return cancelBounceProgress(); });
        auto stopped = stopping.value();
        co_await std::move(stopped);
        // Thrown after the stopping has ended, so the caller still learns of the cancellation, and
        // by then Pro Tools has been asked to stop.
        throw sk::CancellationError();
    }
    co_return notes;
}

// Opens the dialog, unticks the one box and leaves by Cancel, so no bounce starts. It takes no
// stop token and runs to its end or to an error.
QCoro::Task<void> ProToolsBounceDialogDriver::turnOffAddMp3()
{
    const bool english = co_await ProToolsLanguageGate::check(workspace_);
    if (!english) {
        throw failure("Pro Tools UI is not English");
    }
    auto activation = bringProToolsForward();
    const bool inFront = co_await std::move(activation);
    if (!inFront) {
        throw failure("Pro Tools did not come to the front");
    }
    const std::optional<Element> application = co_await waitForProToolsMenuBar(menuBarTimeoutMs, menuBarPollMs);
    if (!application) {
        throw failure("Pro Tools is not responsive (no menu bar within 15s)");
    }
    ProToolsAX::dismissUnexpectedModal(*application, modalKeepList, sleeper_, workspace_);
    const Element dialog = co_await openBounceDialog(*application);

    const auto checkbox = AXElementSearch::findDescendantMatching(checkboxDepth, dialog, {"Add MP3"});
    if (!checkbox) {
        // Logged before the cancel, while the dialog and its controls can still be read.
        ProToolsAX::logInventory(dialog, "bounceDialog[Add MP3]", inventoryDepth, inventoryLimit);
        cancelDialogAfterFailure(*application);
        throw failure("Add MP3 checkbox not found");
    }
    // Whatever went wrong is kept until the dialog has been cancelled, then thrown on unchanged.
    std::exception_ptr unset;
    try {
        auto unticking = setCheckbox(*checkbox, false, "Add MP3");
        co_await std::move(unticking);
    } catch (...) {
        unset = std::current_exception();
    }
    if (unset) {
        cancelDialogAfterFailure(*application);
        std::rethrow_exception(unset);
    }

    // Also the normal way out. It does not wait for the window to close, so the loop below does.
    cancelDialogAfterFailure(*application);
    for (int look = 0; look < closeLooks; ++look) {
        if (!bounceWindow(*application)) {
            co_return;
        }
        co_await sleeper_.sleep(closeLookPause);
    }
    // One more look after the last pause, so a dialog that closed during it does not count as
    // stuck.
    if (bounceWindow(*application)) {
        throw failure("did not close after Cancel");
    }
}

// Finds the progress panel, presses its Cancel button or else sends Escape, then watches until the
// panel is gone. Trouble on the way is logged rather than thrown, because the callers throw their
// own error afterwards. Without a running Pro Tools there is nothing to stop.
QCoro::Task<void> ProToolsBounceDialogDriver::cancelBounceProgress()
{
    const auto application = AX::axApplicationElement(ProToolsAX::proToolsBundleIdentifier(workspace_));
    if (!application) {
        co_return;
    }
    std::optional<Element> panel;
    // Scans repeatedly because the panel may not be up yet when the cancellation comes early.
    for (int scan = 0; scan < cancelScans && !panel; ++scan) {
        panel = progressPanel(*application);
        if (!panel) {
            co_await sleeper_.sleep(cancelScanPause);
        }
    }
    if (!panel) {
        automationLogger().notice("bounceDialog: cancel requested but no bounce progress panel found \u2014 windows: ",
                                  pub(windowList(*application)));
        co_return;
    }

    const auto cancel = ProToolsAX::preferredButton(*panel, cancelTitles);
    if (cancel && press(*cancel)) {
        automationLogger().notice("bounceDialog: pressed Cancel on Pro Tools' bounce progress");
    } else {
        // Escape goes to the frontmost application, so Pro Tools must be brought forward first.
        // Pressing the Cancel button needs no such step.
        auto activation = bringProToolsForward();
        const bool inFront = co_await std::move(activation);
        if (!inFront) {
            automationLogger().error("bounceDialog: couldn't stop Pro Tools' bounce \u2014 no Cancel button and Pro "
                                     "Tools did not come to the front");
            co_return;
        }
        // sendEscape has already logged why the key was not sent.
        if (!sendEscape("to stop the bounce")) {
            co_return;
        }
        automationLogger().notice(
            "bounceDialog: no Cancel button on the bounce progress \u2014 sent Escape to Pro Tools");
    }

    for (int scan = 0; scan < watchScans; ++scan) {
        if (!progressPanel(*application)) {
            co_return;
        }
        co_await sleeper_.sleep(watchScanPause);
    }
    automationLogger().error("bounceDialog: Pro Tools' bounce progress still up 15s after Cancel");
}

bool ProToolsBounceDialogDriver::isBounceProgressText(const Element& element)
{
    // The status-text search tests the element itself at depth 0.
    return AXElementSearch::findBounceStatusText(0, element).has_value();
}

// Returns the application once it has a menu bar. A negative timeout means no look at all, and 0
// means one look. The poll interval must be above 0, otherwise the elapsed time never grows and
// the loop ends only when the menu bar is found.
QCoro::Task<std::optional<Element>> ProToolsBounceDialogDriver::waitForProToolsMenuBar(int timeoutMs, int pollMs)
{
    if (timeoutMs < 0) {
        co_return std::nullopt;
    }
    for (int elapsed = 0;; elapsed += pollMs) {
        const auto application = AX::axApplicationElement(ProToolsAX::proToolsBundleIdentifier(workspace_));
        if (application && AX::axMenuBar(*application)) {
            co_return application;
        }
        co_await sleeper_.sleep(std::chrono::milliseconds(pollMs));
        // With 15000 and 500, the looks happen at 0, 500 and so on up to 15000, which makes 31.
        // The pause after the last one brings the sum to 15500 and ends the wait.
        if (elapsed + pollMs > timeoutMs) {
            co_return std::nullopt;
        }
    }
}

// Presses the first Bounce spelling that exists and accepts a press, then waits for the window.
// The two errors tell apart a menu without any usable item and a dialog that did not follow.
QCoro::Task<Element> ProToolsBounceDialogDriver::openBounceDialog(Element application)
{
    for (const std::vector<std::string>& path : bounceMenuPaths()) {
        const auto item = AX::axMenuItemAtPath(path, application);
        // A missing item and a refused press both lead to the next spelling.
        if (!item || !press(*item)) {
            continue;
        }
        // Once a spelling was pressed the others are not tried: the dialog's absence is the fault.
        for (int look = 0; look < dialogLooks; ++look) {
            if (auto dialog = bounceWindow(application)) {
                co_return *dialog;
            }
            co_await sleeper_.sleep(dialogLookPause);
        }
        automationLogger().notice("bounceDialog: dialog never appeared after ", pub(sk::text::joined(path, " \u25b8 ")),
                                  " \u2014 windows: ", pub(windowList(application)));
        throw failure("Bounce dialog never appeared");
    }
    throw failure("no Bounce menu item found (tried every File \u25b8 Bounce spelling)");
}

// Presses the default button, which needs no title, and falls back to the known titles. The press
// alone proves nothing: success is the Bounce window being gone within 3 s.
QCoro::Task<void> ProToolsBounceDialogDriver::confirmDialog(Element dialog, Element application)
{
    const bool confirmedByDefault = pressAttribute(dialog, "AXDefaultButton");
    if (!confirmedByDefault) {
        const auto button = ProToolsAX::preferredButton(dialog, confirmTitles);
        if (!button || !press(*button)) {
            ProToolsAX::logInventory(dialog, "bounceDialog[confirm]", inventoryDepth, inventoryLimit);
            throw failure("confirm button not found");
        }
    }
    for (int look = 0; look < confirmLooks; ++look) {
        co_await sleeper_.sleep(confirmLookPause);
        if (!bounceWindow(application)) {
            automationLogger().debug("bounceDialog: dialog confirmed and closed");
            co_return;
        }
    }
    throw failure("Bounce dialog did not confirm");
}

// Waits for the bounce to end by scanning for the progress panel every 500 ms. With the panel seen
// at 0 and 500 and missing at 1000 and 1500, it returns at 1500; the gap at 1000 alone is not
// enough.
QCoro::Task<void> ProToolsBounceDialogDriver::waitForBounceProgress(Element application, std::stop_token stop)
{
    std::int64_t elapsed = 0;
    sk::throwIfCancelled(stop);
    // The scan before the first pause counts as the first of the two, so if no panel is up here or
    // after the first pause, the wait ends after 500 ms.
    bool lastSawNone = !progressPanel(application, stop);
    while (true) {
        // The one pause of the driver that a cancellation cuts short.
        const sk::SleepResult slept = co_await sleeper_.sleep(progressPause, stop);
        if (slept == sk::SleepResult::cancelled) {
            throw sk::CancellationError();
        }
        // The pause just taken is not yet added: after the 3600th, elapsed stands at 3599 × 500 =
        // 1799500, the first multiple of 500 above the limit. Only pauses are counted, not the
        // time the scans take.
        if (elapsed > progressLimitMs) {
            // A bounce left running would hold Pro Tools for whatever comes next.
            co_await cancelBounceProgress();
            throw failure("bounce progress never finished within 30 minutes");
        }
        elapsed += std::chrono::milliseconds(progressPause).count();
        sk::throwIfCancelled(stop);
        const bool sawNone = !progressPanel(application, stop);
        // Two panel-free scans in a row: a panel that flickers out for one scan is still running.
        if (sawNone && lastSawNone) {
            automationLogger().debug("bounceDialog: bounce progress finished after ", pub(elapsed), "ms");
            co_return;
        }
        lastSawNone = sawNone;
    }
}

// Closes the dialog by the first way that works: a button titled Cancel, the window's cancel
// button, its close button, then Escape. With no Bounce window open it does nothing, so it can be
// called whatever state the dialog is in.
void ProToolsBounceDialogDriver::cancelDialogAfterFailure(const Element& application)
{
    const auto window = bounceWindow(application);
    if (!window) {
        return;
    }
    automationLogger().notice("bounceDialog: cancelling the dialog after a failure");
    const auto cancel = ProToolsAX::preferredButton(*window, cancelTitles);
    if (cancel && press(*cancel)) {
        return;
    }
    if (pressAttribute(*window, "AXCancelButton") || pressAttribute(*window, "AXCloseButton")) {
        return;
    }
    sendEscape("to close the dialog");
}

// Returns the first window that holds bounce status text within three levels.
std::optional<Element> ProToolsBounceDialogDriver::progressPanel(const Element& application, std::stop_token stop)
{
    for (const Element& window : AX::axWindows(application)) {
        const std::string title = AX::axTitle(window).value_or("");
        // The main Edit and Mix windows are passed over, so text inside them cannot be taken for
        // bounce progress.
        if (title.starts_with("Edit: ") || title.starts_with("Mix: ")) {
            continue;
        }
        if (AXElementSearch::findBounceStatusText(panelTextDepth, window, stop)) {
            return window;
        }
    }
    return std::nullopt;
}

// False means that Pro Tools did not come forward within the three attempts. Callers must check it
// before they send keys.
QCoro::Task<bool> ProToolsBounceDialogDriver::bringProToolsForward(std::stop_token stop)
{
    constexpr int attempts = 3;
    constexpr int waitMs = 700;
    constexpr int pollMs = 100;
    auto activation = ProToolsAX::activate(attempts, waitMs, pollMs, stop, workspace_, sleeper_);
    co_return co_await std::move(activation);
}

// Sends Escape only while Pro Tools is frontmost, since the key would otherwise land in another
// application. The result says whether the key was sent, not whether it had any effect.
bool ProToolsBounceDialogDriver::sendEscape(std::string_view purpose)
{
    if (!ProToolsMenuWindows::proToolsInFront(workspace_)) {
        automationLogger().notice("bounceDialog: Escape ", pub(purpose), " not sent \u2014 Pro Tools is not frontmost");
        return false;
    }
    AX::pressKey(sk::keyCode::escape, sk::eventFlags::none);
    return true;
}

} // namespace quenda
