#pragma once

// The main window's global print shortcuts: it registers the stored bindings when it appears and
// whenever they change, publishes what the system refused, lets go of them when it goes, and
// makes one print per press: offered to another process first, else made here from the Pro
// Tools selection (asking for a name when it needs one) and told in a desktop notice. A press
// while the queue runs or while a shortcut print is under way does nothing. Main thread only.

#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>
#include <Quenda2/platform/hotkeys/PrintShortcutBindings.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <string>

namespace sk {
class UserDefaults;
}

namespace quenda {
class AppContainer;
class GlobalHotKeys;
class PrintShortcutRefusals;
} // namespace quenda

namespace quenda::content {

using ShortcutPrintResult = ProToolsExportSessionViewModel::ShortcutPrintResult;
using ShortcutNameAsk = std::function<QCoro::Task<std::optional<std::string>>()>;

// What the desktop notice of a result says; none for a cancelled print.
struct ShortcutPrintNotice {
    std::string title;
    std::string body;
    bool operator==(const ShortcutPrintNotice&) const = default;
};
std::optional<ShortcutPrintNotice> shortcutPrintNotice(PrintShortcutAction action, const ShortcutPrintResult& result);

class ContentPrintShortcuts {
public:
    struct Services {
        GlobalHotKeys& hotKeys;
        PrintShortcutRefusals& refusals;
        const sk::UserDefaults& defaults;
        std::function<bool()> isProcessing{};
        // Whether another process took the print of this press.
        std::function<QCoro::Task<bool>(PrintShortcutAction)> relay{};
        // The export model's shortcut print (individual, solo, full mix, the name prompt).
        std::function<QCoro::Task<ShortcutPrintResult>(bool, bool, bool, ShortcutNameAsk)> print{};
        ShortcutNameAsk askName{};
        std::function<void(const std::string& title, const std::string& body)> notify{};

        // The shared hot keys and refusals, the session bus's relay and notices, the name
        // prompt, and the print of the given export model over the container's PTSL client.
        static Services production(AppContainer& container, ProToolsExportSessionViewModel& exportModel);
    };

    explicit ContentPrintShortcuts(Services services);
    ~ContentPrintShortcuts();
    ContentPrintShortcuts(const ContentPrintShortcuts&) = delete;
    ContentPrintShortcuts& operator=(const ContentPrintShortcuts&) = delete;

    // The stored bindings registered, and their refusals published when they changed.
    void registerPrintShortcuts();
    void unregister();
    void handlePrintShortcut(PrintShortcutAction action);
    bool isPrinting() const { return printing_; }
    // The last press's shortcut print, to await its end.
    const sk::TaskHandle<void>& lastPrint() const { return task_; }

private:
    QCoro::Task<void> shortcutPrint(PrintShortcutAction action);

    Services services_;
    bool printing_ = false;
    sk::TaskHandle<void> task_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace quenda::content
