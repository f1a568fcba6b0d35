#include <analytics/capture/Analytics.h>

#include <mutex>

namespace analytics::Analytics {

namespace {

// The lock guards the two fields only: sinks are always called on a copy, outside it, so a
// slow client never holds up other callers.
struct State {
    std::mutex lock;
    std::shared_ptr<AnalyticsSink> sink = std::make_shared<NoopAnalyticsSink>();
    bool started = false;
};

State& state()
{
    // Created once, also when the first calls come from several threads at the same time.
    static State shared;
    return shared;
}

std::shared_ptr<AnalyticsSink> currentSink()
{
    auto& s = state();
    const std::lock_guard guard(s.lock);
    return s.sink;
}

} // namespace

void capture(const std::string& event, const AnalyticsProperties& properties)
{
    currentSink()->capture(event, properties);
}

bool isStarted()
{
    auto& s = state();
    const std::lock_guard guard(s.lock);
    return s.started;
}

void setSink(std::shared_ptr<AnalyticsSink> sink)
{
    if (!sink) {
        sink = std::make_shared<NoopAnalyticsSink>();
    }
    auto& s = state();
    const std::lock_guard guard(s.lock);
    s.sink = std::move(sink);
}

} // namespace analytics::Analytics
