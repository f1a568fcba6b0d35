#include <SystemKit/events/LocalEventsSuppression.h>

#include <mutex>

namespace sk {

namespace {

struct Recorded {
    std::mutex mutex;
    LocalEventsSuppression current = defaultLocalEventsSuppression;
    std::vector<LocalEventsSuppression> history;
};

Recorded& recorded()
{
    static Recorded instance;
    return instance;
}

} // namespace

void setLocalEventsSuppression(LocalEventsFilter filter, std::chrono::milliseconds interval)
{
    Recorded& state = recorded();
    const std::lock_guard lock(state.mutex);
    state.current = LocalEventsSuppression{filter, interval};
    state.history.push_back(state.current);
}

LocalEventsSuppression localEventsSuppression()
{
    Recorded& state = recorded();
    const std::lock_guard lock(state.mutex);
    return state.current;
}

std::vector<LocalEventsSuppression> localEventsSuppressionHistory()
{
    Recorded& state = recorded();
    const std::lock_guard lock(state.mutex);
    return state.history;
}

void resetLocalEventsSuppression()
{
    Recorded& state = recorded();
    const std::lock_guard lock(state.mutex);
    state.current = defaultLocalEventsSuppression;
    state.history.clear();
}

} // namespace sk
