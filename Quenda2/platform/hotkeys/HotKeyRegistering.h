#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

// What holds system-wide hot keys for the program: one key combination per id, firing the
// dispatch callback with that id once per press and release.
class HotKeyRegistering {
public:
    using Dispatch = std::function<void(std::uint32_t id)>;

    virtual ~HotKeyRegistering() = default;

    // Takes the key (a virtual key code) with the modifiers (command 0x100, shift 0x200, option
    // 0x800, control 0x1000) under `id`, replacing what the id held; false when the system refused.
    virtual bool registerHotKey(std::uint32_t id, std::uint32_t keyCode, std::uint32_t modifiers) = 0;
    struct HotKey {
        std::uint32_t id = 0;
        std::uint32_t keyCode = 0;
        std::uint32_t modifiers = 0;
    };
    // Several at once, each as registerHotKey would; whether each took effect, in order. The
    // system may answer them all in one exchange.
    virtual std::vector<bool> registerHotKeys(const std::vector<HotKey>& keys)
    {
        std::vector<bool> taken;
        for (const HotKey& key : keys) {
            taken.push_back(registerHotKey(key.id, key.keyCode, key.modifiers));
        }
        return taken;
    }
    // Lets go of what the id holds; nothing for an id that holds nothing.
    virtual void unregisterHotKey(std::uint32_t id) = 0;
    // Where fired ids go; the last one set is called, on the main thread.
    virtual void setDispatch(Dispatch dispatch) = 0;
    // Why no hot key can be held at all in this session; none when they can.
    virtual std::optional<std::string> unavailableReason() const { return std::nullopt; }
};

} // namespace quenda
