/*
 * Keeps the registrar's system-wide hot keys in step with one key combination per action, and
 * turns the ids it fires back into handler calls. A registration runs in two steps: begin turns
 * down what needs no system request and lets go of the action's old keys, then conclude asks for
 * everything pending in one batch and records the outcome. The recorded combinations outlive a
 * suspension, when the registrar holds none of them, and so serve as the list to take back on
 * resuming.
 */
#include <Quenda2/platform/hotkeys/GlobalHotKeys.h>

#include <Quenda2/platform/AppLog.h>
#include <Quenda2/platform/hotkeys/XcbHotKeyRegistrar.h>

#include <SystemKit/coding/EnumCoding.h>

#include <limits>
#include <utility>

namespace quenda {

namespace {

using sk::log::pub;

// Shift is left out on purpose: Shift with a letter is still ordinary typing, so begin refuses a
// combination whose only modifier is Shift.
constexpr std::int64_t globalModifiers =
    KeyCombination::commandKey | KeyCombination::optionKey | KeyCombination::controlKey;

std::string nameOf(PrintShortcutAction action)
{
    return std::string(sk::coding::rawValue(action));
}

// Combinations carry signed 64-bit numbers, the registrar takes unsigned 32-bit ones. Without this
// check a key code of 4294967332 would be cast to 36 and take a different key.
bool fitsHotKey(std::int64_t value)
{
    return value >= 0 && value <= std::numeric_limits<std::uint32_t>::max();
}

} // namespace

GlobalHotKeys::GlobalHotKeys(HotKeyRegistering& registrar) : registrar_(registrar)
{
    registrar_.setDispatch([this](std::uint32_t id) { dispatch(id); });
}

GlobalHotKeys::~GlobalHotKeys()
{
    // The callback captures this object, so it must not stay in the registrar afterwards. The
    // registrar is held by reference and has to outlive this object.
    registrar_.setDispatch({});
}

GlobalHotKeys& GlobalHotKeys::shared()
{
    static GlobalHotKeys instance(XcbHotKeyRegistrar::shared());
    return instance;
}

std::uint32_t GlobalHotKeys::hotKeyID(PrintShortcutAction action)
{
    // dispatch undoes this with cases[id - 1], so the enum values must run from 0 in the order of
    // the case list: value 2 gets id 3, which reads cases[2].
    return static_cast<std::uint32_t>(action) + 1;
}

GlobalHotKeys::Refusals GlobalHotKeys::apply(const PrintShortcutBindings& bindings,
                                             const std::function<void(PrintShortcutAction)>& handler)
{
    Refusals refusals;
    std::vector<Pending> pending;
    for (const PrintShortcutBindings::Entry& entry : bindings.orderedEntries()) {
        const PrintShortcutAction action = entry.action;
        if (!entry.combination) {
            unregisterAction(action);
            continue;
        }
        const auto held = registered_.find(action);
        // An unchanged binding also keeps the handler it was registered with; the one passed to
        // this call is not put in its place.
        if (held != registered_.end() && held->second == *entry.combination && handlers_.contains(action)) {
            continue;
        }
        // The wrapper holds its own copy of the handler because it is stored and runs long after
        // this call returns. A refusal here comes before anything is let go of, so the action's
        // earlier combination stays in force.
        auto refusal = begin(
            action, *entry.combination,
            [handler, action] {
                if (handler) {
                    handler(action);
                }
            },
            pending);
        if (refusal) {
            refusals.emplace(action, std::move(*refusal));
        }
    }
    // The system is asked for all of them in one go.
    std::vector<PrintShortcutAction> actions;
    // The actions are noted first because the pending list is moved into conclude; its answers
    // come back in the same order and are matched by index.
    for (const Pending& registration : pending) {
        actions.push_back(registration.action);
    }
    std::vector<std::optional<std::string>> refused = conclude(std::move(pending));
    for (std::size_t i = 0; i < refused.size(); ++i) {
        if (refused[i]) {
            refusals.emplace(actions[i], std::move(*refused[i]));
        }
    }
    return refusals;
}

void GlobalHotKeys::unregister()
{
    for (const auto& [action, name] : sk::coding::EnumCases<PrintShortcutAction>::cases) {
        if (registered_.contains(action)) {
            // During a suspension the registrar has already let go of the id, and letting go again
            // does nothing.
            release(action);
        }
    }
    registered_.clear();
    handlers_.clear();
}

std::optional<std::string> GlobalHotKeys::registerCombination(PrintShortcutAction action,
                                                              const KeyCombination& combination,
                                                              std::function<void()> handler)
{
    std::vector<Pending> pending;
    if (auto refusal = begin(action, combination, std::move(handler), pending)) {
        return refusal;
    }
    // begin has added exactly one registration when it refuses nothing, and conclude answers each
    // pending one, so front() is there.
    return conclude(std::move(pending)).front();
}

std::optional<std::string> GlobalHotKeys::begin(PrintShortcutAction action, const KeyCombination& combination,
                                                std::function<void()> handler, std::vector<Pending>& pending)
{
    if (auto unavailable = registrar_.unavailableReason()) {
        return unavailable;
    }
    if ((combination.normalizedModifiers & globalModifiers) == 0) {
        return std::string(needsModifierText);
    }
    std::optional<KeyCombination> previous;
    // Copied out before unregisterAction erases it, so that conclude can try to restore it.
    if (const auto held = registered_.find(action); held != registered_.end()) {
        previous = held->second;
    }
    // Old keys go before any new ones are asked for, so two actions can swap combinations in one
    // apply: both old ones are free by the time the batch is sent.
    unregisterAction(action);
    pending.push_back({action, combination, previous, std::move(handler)});
    return std::nullopt;
}

std::vector<std::optional<std::string>> GlobalHotKeys::conclude(std::vector<Pending> pending)
{
    std::vector<HotKeyRegistering::HotKey> keys;
    std::vector<std::size_t> asked; // the pending registrations that reach the system
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const KeyCombination& combination = pending[i].combination;
        // One that does not fit is never sent; it stays marked as not taken and gets the same
        // refusal text as one the system turned down.
        if (fitsHotKey(combination.keyCode) && fitsHotKey(combination.normalizedModifiers)) {
            keys.push_back({hotKeyID(pending[i].action), static_cast<std::uint32_t>(combination.keyCode),
                            static_cast<std::uint32_t>(combination.normalizedModifiers)});
            asked.push_back(i);
        }
    }
    const std::vector<bool> answers = keys.empty() ? std::vector<bool>() : registrar_.registerHotKeys(keys);
    std::vector<bool> took(pending.size(), false);
    // Leads each answer back to its registration. With three pending and the middle one out of
    // range, asked is {0, 2}, so answers[1] belongs to took[2]. An answer list that is too short
    // leaves the rest refused.
    for (std::size_t k = 0; k < asked.size() && k < answers.size(); ++k) {
        took[asked[k]] = answers[k];
        // While recording, the combination is only checked: the keys stay free for the pane.
        if (answers[k] && dispatchSuspended_) {
            registrar_.unregisterHotKey(keys[k].id);
        }
    }

    const sk::log::Logger& log = AppLog::general();
    std::vector<std::optional<std::string>> refusals;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        Pending& registration = pending[i];
        const PrintShortcutAction action = registration.action;
        const KeyCombination& combination = registration.combination;
        if (took[i]) {
            registered_.insert_or_assign(action, combination);
            handlers_.insert_or_assign(action, std::move(registration.handler));
            log.notice("global shortcut: ", pub(nameOf(action)), " \u2192 ", pub(combination.fullText()));
            refusals.emplace_back();
            continue;
        }
        std::string text = combination.fullText() + " is already used by another app, so it wasn\u2019t assigned.";
        if (const std::optional<KeyCombination>& previous = registration.previous) {
            // Restoring waits until the whole batch has been answered, so the other actions' new
            // combinations are asked for first. The restored combination runs the new handler, as
            // begin has already dropped the old one.
            if (take(action, *previous)) {
                registered_.insert_or_assign(action, *previous);
                handlers_.insert_or_assign(action, std::move(registration.handler));
                text += " " + previous->fullText() + " is still in use.";
            } else {
                text += " " + previous->fullText()
                        + " couldn\u2019t be restored either \u2014 this command has no shortcut right now.";
            }
        }
        log.error("global shortcut: ", pub(nameOf(action)), " refused ", pub(combination.fullText()));
        refusals.emplace_back(std::move(text));
    }
    return refusals;
}

void GlobalHotKeys::unregisterAction(PrintShortcutAction action)
{
    if (!registered_.contains(action) && !handlers_.contains(action)) {
        return;
    }
    release(action);
    registered_.erase(action);
    handlers_.erase(action);
}

void GlobalHotKeys::dispatch(std::uint32_t id)
{
    // Ids start at 1, so 0 must be stopped here: id - 1 would wrap round and read far outside the
    // case list.
    if (dispatchSuspended_ || id < 1 || id > sk::coding::EnumCases<PrintShortcutAction>::cases.size()) {
        return;
    }
    const auto action = sk::coding::EnumCases<PrintShortcutAction>::cases[id - 1].first;
    if (const auto found = handlers_.find(action); found != handlers_.end() && found->second) {
        // The handler may apply new bindings, which replaces it: it runs from a copy.
        const std::function<void()> handler = found->second;
        handler();
    }
}

void GlobalHotKeys::setDispatchSuspended(bool suspended)
{
    if (suspended == dispatchSuspended_) {
        return;
    }
    // Set before the loops because take reads it: were it still true on resuming, each combination
    // would be let go of again as soon as it was taken.
    dispatchSuspended_ = suspended;
    if (suspended) {
        for (const auto& [action, combination] : registered_) {
            registrar_.unregisterHotKey(hotKeyID(action));
        }
        return;
    }
    // Taken back as they were; one another client took meanwhile is dropped, so that the next
    // apply registers it afresh and reports it.
    for (auto it = registered_.begin(); it != registered_.end();) {
        const PrintShortcutAction action = it->first;
        // The action was copied from the entry because the erase below destroys it; erase then
        // hands back the next entry to go on with.
        if (take(action, it->second)) {
            ++it;
            continue;
        }
        AppLog::general().error("global shortcut: ", pub(nameOf(action)), " lost ", pub(it->second.fullText()),
                                " while recording");
        handlers_.erase(action);
        it = registered_.erase(it);
    }
}

// The single-key path, for restoring and resuming. It changes neither map, so callers record or
// drop the combination by its result.
bool GlobalHotKeys::take(PrintShortcutAction action, const KeyCombination& combination)
{
    if (!fitsHotKey(combination.keyCode) || !fitsHotKey(combination.normalizedModifiers)) {
        return false;
    }
    const std::uint32_t id = hotKeyID(action);
    if (!registrar_.registerHotKey(id, static_cast<std::uint32_t>(combination.keyCode),
                                   static_cast<std::uint32_t>(combination.normalizedModifiers))) {
        return false;
    }
    // While recording, the combination is only checked: the keys stay free for the pane.
    if (dispatchSuspended_) {
        registrar_.unregisterHotKey(id);
    }
    return true;
}

void GlobalHotKeys::release(PrintShortcutAction action)
{
    // Only the registrar is told; callers that mean to forget the action erase it from both maps
    // themselves.
    registrar_.unregisterHotKey(hotKeyID(action));
}

} // namespace quenda
