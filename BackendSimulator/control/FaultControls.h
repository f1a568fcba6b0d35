#pragma once

// The faults a test can put in the backend's way: a delay before answers, an HTTP status for
// the next calls, connections refused or dropped, the notification list taken away.

#include <BackendSimulator/http/HttpMessage.h>

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace backendsim {

struct FailureRule {
    int status = 503;
    int remaining = 1;
    std::string pathPrefix; // empty: any path
    // What the answer says; left out, each service answers in its own error form.
    std::optional<std::string> errorCode;
    std::optional<std::string> message;
    std::optional<Json> body;
};

enum class Refusal { none, stopListening, dropConnections };

class FaultControls {
public:
    // A delay of zero removes the one set for that prefix.
    void setDelay(std::chrono::milliseconds delay, const std::string& pathPrefix = {});
    // The longest delay whose prefix the path starts with.
    std::chrono::milliseconds delayFor(const std::string& path) const;

    void addFailure(FailureRule rule);
    // The first rule that applies to the path, counted down; none when no rule applies.
    std::optional<FailureRule> takeFailure(const std::string& path);

    Refusal refusal = Refusal::none;
    bool notificationsListMissing = false;

    // Back to no faults at all.
    void reset();
    Json describe() const;

private:
    struct DelayRule {
        std::chrono::milliseconds delay{0};
        std::string pathPrefix;
    };
    std::vector<DelayRule> delays_;
    std::deque<FailureRule> failures_;
};

} // namespace backendsim
