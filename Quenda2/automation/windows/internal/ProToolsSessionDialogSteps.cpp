/*
 * Carries out the steps that setting a value in a Pro Tools session dialog needs. openDialog
 * brings Pro Tools forward, presses a menu item and looks for the dialog; DialogInput then sends
 * clicks and keys, and confirmAndClose presses Apply and leaves with Escape. The front application
 * is looked at right before each click, key press and typed character, because the focus can move
 * between two steps. Failures come back as a KeyboardStepResult and are also logged.
 */
#include <Quenda2/automation/windows/ProToolsSessionDialogSteps.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/windows/DAWWindowOps.h>
#include <Quenda2/automation/windows/ProToolsMenuWindows.h>

#include <SystemKit/accessibility/ElementAccess.h>

#include <utility>

namespace quenda::SessionDialogSteps {

namespace {

using AX = AXUIAutomator;
using sk::log::pub;
using namespace std::chrono_literals;

constexpr int menuBarTimeoutMs = 2000;
constexpr int menuBarPollMs = 100;
// Twelve looks with eleven pauses of 50 ms between them give the dialog about 550 ms to show.
constexpr int dialogLooks = 12;
constexpr auto dialogLookPause = 50ms;
constexpr auto beforeConfirm = 60ms;

} // namespace

// This logs and builds the result, nothing more; the caller itself has to stop sending input.
KeyboardStepResult focusRefused(std::string_view operation, std::string_view subject)
{
    automationLogger().error(pub(operation), ": Pro Tools is not frontmost — not typing ", pub(subject),
                             " into another app");
    return KeyboardStepResult::focusRefused();
}

// The answer holds either the dialog, or no dialog and the reason. Each failure returns before the
// next step is touched, so a refused activation leaves the menus alone.
QCoro::Task<OpenedDialog> openDialog(DialogRoute route, DAWWindowOps& windowOps, sk::Workspace& workspace,
                                     sk::Sleeper& sleeper, std::stop_token stop)
{
    const bool inFront =
        co_await ProToolsAX::activate(ProToolsAX::gestureActivationAttempts, ProToolsAX::gestureActivationWaitMs,
                                      ProToolsAX::gestureActivationPollMs, stop, workspace, sleeper);
    if (!inFront) {
        co_return OpenedDialog{std::nullopt, focusRefused(route.operation, route.subject)};
    }

    // Whether the menu bar showed is not decisive: the menu walk below finds out.
    co_await windowOps.waitForMenuBarPoll(menuBarTimeoutMs, menuBarPollMs, stop);

    const std::optional<Element> application =
        AX::axApplicationElement(ProToolsAX::proToolsBundleIdentifier(workspace));
    if (!application) {
        automationLogger().notice(pub(route.operation), ": Pro Tools not reachable — ", pub(route.subject), " not set");
        co_return OpenedDialog{std::nullopt, KeyboardStepResult::notApplied("Pro Tools was not reachable")};
    }

    const std::optional<Element> item = AX::axMenuItemAtPath(route.menuPath, *application);
    if (!item || !sk::ax::performAction(*item, "AXPress")) {
        automationLogger().notice(pub(route.operation), ": couldn't open ", pub(route.menuText), " — ",
                                  pub(route.subject), " not set");
        co_return OpenedDialog{std::nullopt,
                               KeyboardStepResult::notApplied(std::string(route.menuText) + " could not be opened")};
    }

    for (int look = 1; look <= dialogLooks; ++look) {
        if (auto dialog = route.findDialog(*application)) {
            co_return OpenedDialog{std::move(dialog), {}};
        }
        // There is no pause after the last look, since nothing would be looked at afterwards.
        if (look < dialogLooks) {
            co_await sleeper.sleep(dialogLookPause, stop);
        }
    }
    automationLogger().notice(pub(route.operation), ": ", pub(route.dialogName), " dialog didn't open — ",
                              pub(route.subject), " not set");
    co_return OpenedDialog{
        std::nullopt, KeyboardStepResult::notApplied("the " + std::string(route.dialogName) + " dialog did not open")};
}

bool DialogInput::proToolsInFront() const
{
    return ProToolsMenuWindows::proToolsInFront(workspace_);
}

// True means that the click was sent, not that the dialog reacted to it.
bool DialogInput::click(sk::ScreenPoint point)
{
    if (!proToolsInFront()) {
        return false;
    }
    AX::click(sk::eventFlags::none, point);
    return true;
}

bool DialogInput::press(sk::KeyCode key, sk::EventFlags flags)
{
    if (!proToolsInFront()) {
        return false;
    }
    AX::pressKey(key, flags);
    return true;
}

bool DialogInput::selectAll()
{
    return press(sk::keyCode::a, sk::eventFlags::command);
}

// False can leave part of the text in the field, so the caller must not go on to confirm it. An
// empty text gives true without a look at the front application.
bool DialogInput::type(std::string_view text)
{
    // Character by character: a focus taken away halfway through gets none of the rest.
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = begin + 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are taken along with its first
        // byte: 'é' is C3 A9, and both go out in one call rather than as two broken halves.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            ++end;
        }
        if (!proToolsInFront()) {
            return false;
        }
        AX::typeText(text.substr(begin, end - begin), std::nullopt, sleeper_);
        begin = end;
    }
    return true;
}

bool DialogInput::pressReturn()
{
    return press(sk::keyCode::returnKey, sk::eventFlags::none);
}

bool DialogInput::pressEscape()
{
    return press(sk::keyCode::escape, sk::eventFlags::none);
}

QCoro::Task<void> DialogInput::pause(std::chrono::milliseconds duration)
{
    co_await sleeper_.sleep(duration, stop_);
}

// The operation and setting are views that are read after the pause, so their text, like the
// input, has to outlive the task. The subject is the task's own copy.
QCoro::Task<KeyboardStepResult> confirmAndClose(std::optional<Element> button, DialogInput& input,
                                                std::string_view operation, std::string subject,
                                                std::string_view setting)
{
    const auto focusLost = [&] { return focusRefused(operation, subject); };
    if (!button) {
        automationLogger().notice(pub(operation), ": Apply button not found — ", pub(subject),
                                  " typed but not applied");
        // The typed text is abandoned with Escape. If Pro Tools is no longer in front, that is
        // reported instead of the missing button.
        if (!input.pressEscape()) {
            co_return focusLost();
        }
        co_return KeyboardStepResult::notApplied("typed, but the dialog's Apply button was not found");
    }
    co_await input.pause(beforeConfirm);
    sk::ax::performAction(*button, "AXPress");
    if (!input.pressEscape()) {
        co_return focusLost();
    }
    automationLogger().notice(pub(operation), ": set ", pub(setting), " to ", pub(subject));
    co_return KeyboardStepResult::applied();
}

} // namespace quenda::SessionDialogSteps
