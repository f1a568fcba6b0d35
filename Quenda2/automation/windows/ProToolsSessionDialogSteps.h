#pragma once

// The steps the session meter and tempo share on their way through a small Pro Tools dialog:
// bringing Pro Tools forward, opening the dialog from its menu path and waiting for it, and the
// clicks and keys typed into it. Clicks and keys travel through the HID tap to whichever
// application is in front, so each burst goes only while that is Pro Tools. Main thread.

#include <Quenda2/automation/windows/KeyboardStepResult.h>

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/events/EventPosting.h>
#include <SystemKit/events/KeyEvent.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenda {

class DAWWindowOps;

namespace SessionDialogSteps {

using Element = sk::ax::Element;

// One dialog and how its step names it in log lines and reasons.
struct DialogRoute {
    std::string_view operation;        // "applySessionMeter"
    std::string subject;               // what is being set: "6/8", "120 BPM"
    std::vector<std::string> menuPath; // exact titles, "..." not "…"
    std::string_view menuText;         // as the user reads it: "Event ▸ … ▸ Change Meter…"
    std::string_view dialogName;       // "Change Meter"
    std::function<std::optional<Element>(const Element&)> findDialog;
};

// The open dialog, or the refusal that ends the step before anything was typed.
struct OpenedDialog {
    std::optional<Element> dialog;
    KeyboardStepResult refusal;
};

// Pro Tools forward, its menu bar, the menu item pressed and the dialog looked for 12 times,
// 50 ms apart.
QCoro::Task<OpenedDialog> openDialog(DialogRoute route, DAWWindowOps& windowOps, sk::Workspace& workspace,
                                     sk::Sleeper& sleeper, std::stop_token stop);

// Logs, at error level, that nothing is typed while another application is in front, and gives
// the refusal that stops the run's later keyboard steps.
KeyboardStepResult focusRefused(std::string_view operation, std::string_view subject);

// Clicks and keys, each sent only when Pro Tools is in front at that moment (a text: each of its
// characters); false, with nothing more sent, when it is not.
class DialogInput {
public:
    DialogInput(sk::Workspace& workspace, sk::Sleeper& sleeper, std::stop_token stop)
        : workspace_(workspace)
        , sleeper_(sleeper)
        , stop_(std::move(stop))
    {
    }

    bool click(sk::ScreenPoint point);
    bool selectAll();
    bool type(std::string_view text);
    bool pressReturn();
    bool pressEscape();
    // A cancelled pause ends at once; the step goes on.
    QCoro::Task<void> pause(std::chrono::milliseconds duration);

private:
    bool proToolsInFront() const;
    bool press(sk::KeyCode key, sk::EventFlags flags);

    sk::Workspace& workspace_;
    sk::Sleeper& sleeper_;
    std::stop_token stop_;
};

// The dialog's confirm button pressed 60 ms after it was found, then Escape to close the dialog;
// without a button, Escape alone and the refusal. `setting` names what was set ("session tempo").
QCoro::Task<KeyboardStepResult> confirmAndClose(std::optional<Element> button, DialogInput& input,
                                                std::string_view operation, std::string subject,
                                                std::string_view setting);

} // namespace SessionDialogSteps
} // namespace quenda
