#pragma once

#include <Quenda2/platform/hotkeys/HotKeyRegistering.h>

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace quenda::test {

// Hot keys as a table: what each id holds, which combinations another application holds, and
// every call made, so that a test sees what reached the system.
class FakeHotKeyRegistrar final : public HotKeyRegistering {
public:
    struct Held {
        std::uint32_t keyCode = 0;
        std::uint32_t modifiers = 0;
        bool operator==(const Held&) const = default;
        auto operator<=>(const Held&) const = default;
    };

    std::map<std::uint32_t, Held> held;
    std::set<Held> takenElsewhere;
    int registerCalls = 0;
    int unregisterCalls = 0;
    std::optional<std::string> unavailable;

    bool registerHotKey(std::uint32_t id, std::uint32_t keyCode, std::uint32_t modifiers) override
    {
        ++registerCalls;
        held.erase(id);
        if (takenElsewhere.contains({keyCode, modifiers})) {
            return false;
        }
        held[id] = {keyCode, modifiers};
        return true;
    }
    void unregisterHotKey(std::uint32_t id) override
    {
        ++unregisterCalls;
        held.erase(id);
    }
    void setDispatch(Dispatch dispatch) override { dispatch_ = std::move(dispatch); }
    std::optional<std::string> unavailableReason() const override { return unavailable; }

    // The user presses and releases the combination: the id holding it fires, if any.
    void press(std::uint32_t keyCode, std::uint32_t modifiers) const
    {
        for (const auto& [id, combination] : held) {
            if (combination == Held{keyCode, modifiers} && dispatch_) {
                dispatch_(id);
            }
        }
    }

private:
    Dispatch dispatch_;
};

} // namespace quenda::test
