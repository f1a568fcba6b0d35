#pragma once

// Keeps every call a sink receives, in order, for tests that assert what was sent.

#include <analytics/capture/Analytics.h>

#include <mutex>
#include <string>
#include <vector>

namespace analytics {

class RecordingAnalyticsSink final : public AnalyticsSink {
public:
    struct Call {
        std::string operation; // "capture", "screen", "identify", "reset", "register"
        std::string name;      // the event, screen or user id; empty for reset and register
        AnalyticsProperties properties;
        friend bool operator==(const Call&, const Call&) = default;
    };

    void capture(const std::string& event, const AnalyticsProperties& properties) override
    {
        add({"capture", event, properties});
    }
    void screen(const std::string& name, const AnalyticsProperties& properties) override
    {
        add({"screen", name, properties});
    }
    void identify(const std::string& distinctId, const AnalyticsProperties& personProperties) override
    {
        add({"identify", distinctId, personProperties});
    }
    void reset() override { add({"reset", {}, {}}); }
    void registerProperties(const AnalyticsProperties& properties) override { add({"register", {}, properties}); }

    std::vector<Call> calls() const
    {
        const std::lock_guard guard(lock_);
        return calls_;
    }

private:
    void add(Call call)
    {
        const std::lock_guard guard(lock_);
        calls_.push_back(std::move(call));
    }

    mutable std::mutex lock_;
    std::vector<Call> calls_;
};

} // namespace analytics
