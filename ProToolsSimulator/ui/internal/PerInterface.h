#pragma once

#include <ProToolsSimulator/simulator/ProTools.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace ptsim {

class ProToolsInterface;

// The state a window or menu keeps for each interface it was installed on, so that a test's
// switch finds the one its interface holds. Held weakly: the interface's handlers own it.
// Safe from any thread.
template <class State> class PerInterface {
public:
    void set(const ProToolsInterface& ui, const std::shared_ptr<State>& state)
    {
        std::lock_guard lock(mutex_);
        std::erase_if(states_, [](const auto& entry) { return entry.second.expired(); });
        states_[&ui] = state;
    }
    std::shared_ptr<State> find(const ProToolsInterface& ui) const
    {
        std::lock_guard lock(mutex_);
        const auto found = states_.find(&ui);
        return found == states_.end() ? nullptr : found->second.lock();
    }

private:
    mutable std::mutex mutex_;
    std::map<const ProToolsInterface*, std::weak_ptr<State>> states_;
};

// Calls `changed` with the state after every change of Pro Tools' state for as long as the state
// lives. ProTools may go before the state (an interface kept past quit()): the observer takes
// itself off while ProTools calls it, never from the state's destructor.
template <class State>
void followStateChanges(ProTools& proTools, const std::shared_ptr<State>& state,
                        std::function<void(State&, ProTools&)> changed)
{
    const std::weak_ptr<State> weak = state;
    auto token = std::make_shared<std::atomic<std::size_t>>(0);
    token->store(proTools.addStateObserver([weak, token, changed = std::move(changed), pt = &proTools] {
        const std::shared_ptr<State> self = weak.lock();
        if (!self) {
            pt->removeStateObserver(token->load());
            return;
        }
        changed(*self, *pt);
    }));
}

} // namespace ptsim
