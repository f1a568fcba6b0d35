#pragma once

#include <algorithm>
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

} // namespace ptsim
