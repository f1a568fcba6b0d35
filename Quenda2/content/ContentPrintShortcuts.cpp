/*
 * Turns a press of a global print shortcut into a print and a notice about how it went.
 * Registration binds the hot keys to a handler that starts one task at a time; the task first
 * offers the action to the relay and prints here only if the relay did not take it. Hot-key
 * callbacks and suspended coroutines can outlive the object, so they share a flag that the
 * destructor lowers, and they check it before touching members again. The outside world is reached
 * through the Services functions, several of which may be empty.
 */
#include <Quenda2/content/ContentPrintShortcuts.h>

#include <Quenda2/container/AppContainer.h>
#include <Quenda2/platform/PanelPrintShortcutRelay.h>
#include <Quenda2/platform/ShortcutNotice.h>
#include <Quenda2/platform/hotkeys/GlobalHotKeys.h>
#include <Quenda2/platform/hotkeys/PrintShortcutRefusals.h>
#include <Quenda2/platform/prompt/ShortcutNamePrompt.h>
#include <Quenda2/queue/QueueManager.h>

#include <QPointer>

#include <utility>

namespace quenda::content {

// Chooses the words for a finished print; a cancelled one gives nullopt, which the caller takes as
// nothing to show.
std::optional<ShortcutPrintNotice> shortcutPrintNotice(PrintShortcutAction action, const ShortcutPrintResult& result)
{
    switch (result.outcome) {
    case ShortcutPrintOutcome::created: {
        std::string title = action == PrintShortcutAction::fullMix                ? "Full mix print created"
                            : action == PrintShortcutAction::soloIndividualTracks ? "Individual tracks print created"
                                                                                  : "Grouped tracks print created";
        // A result named "Drums" with one track reads "Drums: 1 track", with three "Drums: 3
        // tracks".
        std::string body =
            result.name + ": " + std::to_string(result.trackCount) + " track" + (result.trackCount == 1 ? "" : "s");
        return ShortcutPrintNotice{std::move(title), std::move(body)};
    }
    case ShortcutPrintOutcome::failed:
        return ShortcutPrintNotice{"No print created", result.message};
    case ShortcutPrintOutcome::noSelection:
        return ShortcutPrintNotice{"No print created", "Select the tracks to print in Pro Tools first."};
    case ShortcutPrintOutcome::cancelled:
        return std::nullopt;
    }
    // Reached only by a value outside the enumerators, since every case above returns.
    return std::nullopt;
}

ContentPrintShortcuts::Services ContentPrintShortcuts::Services::production(AppContainer& container,
                                                                            ProToolsExportSessionViewModel& exportModel)
{
    QueueManager& queue = container.queueManager();
    ptk::PTSLClient& ptsl = container.ptslClient();
    // A QPointer turns null when the model is destroyed, so a press that comes later ends as
    // cancelled, and therefore without a notice, instead of calling a dead model. The queue and
    // the PTSL client are held by plain reference and must outlive these services.
    const QPointer<ProToolsExportSessionViewModel> model(&exportModel);
    return Services{
        .hotKeys = GlobalHotKeys::shared(),
        .refusals = PrintShortcutRefusals::shared(),
        .defaults = container.userDefaults(),
        .isProcessing = [&queue] { return queue.isProcessing(); },
        .relay = [](PrintShortcutAction action) -> QCoro::Task<bool> {
            co_return co_await PanelPrintShortcutRelay::send(action, PanelPrintShortcutRelay::makeRequest());
        },
        .print = [model, &ptsl](bool individual, bool solo, bool fullMix,
                                ShortcutNameAsk askName) -> QCoro::Task<ShortcutPrintResult> {
            if (!model) {
                co_return ShortcutPrintResult{ShortcutPrintOutcome::cancelled};
            }
            co_return co_await model->createShortcutPrint(ptsl, individual, solo, fullMix, std::move(askName));
        },
        .askName = [] { return platform::ShortcutNamePrompt::ask(); },
        .notify = [](const std::string& title, const std::string& body) { ShortcutNotice::post(title, body); },
    };
}

ContentPrintShortcuts::ContentPrintShortcuts(Services services) : services_(std::move(services)) {}

ContentPrintShortcuts::~ContentPrintShortcuts()
{
    *alive_ = false;
    // The flag is lowered before this, so whatever the cancellation resumes already sees that the
    // object is going.
    task_.cancel();
}

void ContentPrintShortcuts::registerPrintShortcuts()
{
    // The bindings are read from the defaults on each call, so changed ones take effect when this
    // is called again.
    const PrintShortcutBindings bindings = PrintShortcutBindings::read(services_.defaults);
    const std::shared_ptr<bool> alive = alive_;
    // The callback keeps its own share of the flag, since the destructor does not unregister the
    // hot keys: a press arriving afterwards finds it false and does nothing.
    auto refusals = services_.hotKeys.apply(bindings, [this, alive](PrintShortcutAction action) {
        if (*alive) {
            handlePrintShortcut(action);
        }
    });
    services_.refusals.setReasons(std::move(refusals));
}

void ContentPrintShortcuts::unregister()
{
    services_.hotKeys.unregister();
}

void ContentPrintShortcuts::handlePrintShortcut(PrintShortcutAction action)
{
    // One shortcut print at a time: a second press (or a repeat) while one runs is dropped, as a
    // press during a queue run is.
    if (printing_ || (services_.isProcessing && services_.isProcessing())) {
        return;
    }
    // Set before the task starts, because its body may run at once. Were it set afterwards, a body
    // that finished immediately would clear it too early, and every later press would be dropped.
    printing_ = true;
    const std::shared_ptr<bool> alive = alive_;
    task_ = sk::TaskHandle<void>::start([this, alive, action](std::stop_token) -> QCoro::Task<void> {
        if (*alive) {
            co_await shortcutPrint(action);
        }
        if (*alive) {
            printing_ = false;
        }
    });
}

QCoro::Task<void> ContentPrintShortcuts::shortcutPrint(PrintShortcutAction action)
{
    const std::shared_ptr<bool> alive = alive_;
    // True from the relay means the action was dealt with there, so neither a print nor a notice
    // follows here.
    if (services_.relay && co_await services_.relay(action)) {
        co_return;
    }
    // The object may have gone during the wait, so the flag is tested before services_ is touched.
    if (!*alive || !services_.print) {
        co_return;
    }
    // The flags are individual, solo and full mix, in that order: soloIndividualTracks gives true,
    // true, false; fullMix gives false, true, true; muteSelection gives false for all three.
    const ShortcutPrintResult result = co_await services_.print(
        action == PrintShortcutAction::soloIndividualTracks, action != PrintShortcutAction::muteSelection,
        action == PrintShortcutAction::fullMix, services_.askName);
    if (!*alive) {
        co_return;
    }
    if (const auto notice = shortcutPrintNotice(action, result); notice && services_.notify) {
        services_.notify(notice->title, notice->body);
    }
}

} // namespace quenda::content
