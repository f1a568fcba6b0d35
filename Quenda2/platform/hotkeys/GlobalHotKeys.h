#pragma once

#include <Quenda2/platform/hotkeys/HotKeyRegistering.h>
#include <Quenda2/platform/hotkeys/PrintShortcutBindings.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

// The print shortcuts' system-wide key combinations: keeps one hot key per bound action in the
// registrar, says why a combination was not taken, and runs the action's handler when its
// combination is pressed and released. Main thread only.
class GlobalHotKeys {
public:
    using Refusals = std::map<PrintShortcutAction, std::string>;

    static constexpr std::string_view needsModifierText =
        "A global shortcut needs at least Ctrl, Alt or Super \u2014 otherwise it would swallow that key "
        "everywhere on your computer.";

    explicit GlobalHotKeys(HotKeyRegistering& registrar);
    ~GlobalHotKeys();
    GlobalHotKeys(const GlobalHotKeys&) = delete;
    GlobalHotKeys& operator=(const GlobalHotKeys&) = delete;

    // Made on first use over the X11 registrar of the process.
    static GlobalHotKeys& shared();

    // The hot-key id of an action: its place in declaration order, from 1.
    static std::uint32_t hotKeyID(PrintShortcutAction action);

    // Brings the hot keys in line with the bindings; an unchanged binding is left alone. Returns
    // the refusal text of every action whose combination was not taken.
    Refusals apply(const PrintShortcutBindings& bindings, const std::function<void(PrintShortcutAction)>& handler);
    // Lets go of every hot key and forgets every handler.
    void unregister();
    // One action's combination; none on success, else the refusal text. A refused combination
    // leaves the action's earlier one in force where the system gives it back.
    std::optional<std::string> registerCombination(PrintShortcutAction action, const KeyCombination& combination,
                                                   std::function<void()> handler);
    void unregisterAction(PrintShortcutAction action);
    // Runs the handler of the action with this id; nothing while suspended or for another id.
    void dispatch(std::uint32_t id);

    // While the shortcuts pane records a combination: presses are dropped, and the combinations
    // in force are let go of so that the pane sees the keys; they are taken again on resuming.
    bool dispatchSuspended() const { return dispatchSuspended_; }
    void setDispatchSuspended(bool suspended);

    const std::map<PrintShortcutAction, KeyCombination>& registered() const { return registered_; }

private:
    // A registration under way: the action's earlier combination already let go of.
    struct Pending {
        PrintShortcutAction action;
        KeyCombination combination;
        std::optional<KeyCombination> previous;
        std::function<void()> handler;
    };
    // The refusal that comes before asking the system, if any; else the action's earlier
    // combination is let go of and the registration is under way.
    std::optional<std::string> begin(PrintShortcutAction action, const KeyCombination& combination,
                                     std::function<void()> handler, std::vector<Pending>& pending);
    // Asks the system for every pending combination at once; the refusal text of each, in order.
    std::vector<std::optional<std::string>> conclude(std::vector<Pending> pending);
    bool take(PrintShortcutAction action, const KeyCombination& combination);
    void release(PrintShortcutAction action);

    HotKeyRegistering& registrar_;
    std::map<PrintShortcutAction, std::function<void()>> handlers_;
    std::map<PrintShortcutAction, KeyCombination> registered_;
    bool dispatchSuspended_ = false;
};

} // namespace quenda
