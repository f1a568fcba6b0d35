/*
 * Keeps the faults that a test has set and picks those that fit a request's path. Delays and
 * failures both match by path prefix, so an empty prefix fits every path. Looking up a delay
 * changes nothing, while taking a failure uses up one of its calls.
 */
#include <BackendSimulator/control/FaultControls.h>

#include <algorithm>

namespace backendsim {

void FaultControls::setDelay(std::chrono::milliseconds delay, const std::string& pathPrefix)
{
    // The old rule for this exact prefix goes first, so a prefix has one rule at most and a zero
    // delay leaves it with none.
    std::erase_if(delays_, [&](const DelayRule& rule) { return rule.pathPrefix == pathPrefix; });
    if (delay.count() > 0) {
        delays_.push_back({delay, pathPrefix});
    }
}

std::chrono::milliseconds FaultControls::delayFor(const std::string& path) const
{
    std::chrono::milliseconds longest{0};
    for (const DelayRule& rule : delays_) {
        if (path.starts_with(rule.pathPrefix)) {
            longest = std::max(longest, rule.delay);
        }
    }
    return longest;
}

void FaultControls::addFailure(FailureRule rule)
{
    // takeFailure matches before it counts down, so a rule stored with nothing remaining would
    // still fire once.
    if (rule.remaining > 0) {
        failures_.push_back(std::move(rule));
    }
}

std::optional<FailureRule> FaultControls::takeFailure(const std::string& path)
{
    for (auto it = failures_.begin(); it != failures_.end(); ++it) {
        if (!path.starts_with(it->pathPrefix)) {
            continue;
        }
        // Copied before the countdown because erase may destroy the rule. With remaining at 2, the
        // first call returns a copy that says 2 and leaves 1 stored.
        FailureRule taken = *it;
        if (--it->remaining <= 0) {
            failures_.erase(it);
        }
        return taken;
    }
    return std::nullopt;
}

void FaultControls::reset()
{
    delays_.clear();
    failures_.clear();
    refusal = Refusal::none;
    notificationsListMissing = false;
}

Json FaultControls::describe() const
{
    Json delays = Json::array();
    for (const DelayRule& rule : delays_) {
        delays.push_back({{"ms", rule.delay.count()}, {"path_prefix", rule.pathPrefix}});
    }
    Json failures = Json::array();
    for (const FailureRule& rule : failures_) {
        failures.push_back({{"status", rule.status}, {"remaining", rule.remaining}, {"path_prefix", rule.pathPrefix}});
    }
    const char* refusalName = refusal == Refusal::none            ? "none"
                              : refusal == Refusal::stopListening ? "stop-listening"
                                                                  : "drop";
    return {{"delays", delays},
            {"failures", failures},
            {"refusal", refusalName},
            {"notifications_list_missing", notificationsListMissing}};
}

} // namespace backendsim
