/*
 * Forwards analytics calls to one process-wide sink, which drops everything until it is replaced.
 * Start and setSink change that sink under the lock, while the calls that send fetch a shared copy
 * through currentSink and use it with the lock released. Start also records that it succeeded,
 * which makes a later start return without effect.
 */
#include <analytics/capture/Analytics.h>

#include <analytics/capture/PostHogClient.h>

#include <SystemKit/logging/Logger.h>

#include <mutex>

namespace analytics::Analytics {

namespace {

// The lock guards the two fields only: sinks are always called on a copy, outside it, so a
// slow client never holds up other callers.
struct State {
    std::mutex lock;
    std::shared_ptr<AnalyticsSink> sink = std::make_shared<NoopAnalyticsSink>();
    // Set only by a start that got as far as storing its sink; nothing clears it again.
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
    // The returned copy shares ownership, so a sink replaced by setSink during a call lives until
    // that call returns.
    return s.sink;
}

const sk::log::Logger& facadeLogger()
{
    static const sk::log::Logger logger("com.velto-ai.analytics", "analytics");
    return logger;
}

// Dereferences key and host unchecked: start calls the factory only after finding both present and
// non-empty.
std::shared_ptr<AnalyticsSink> makePostHogSink(const AnalyticsConfiguration& configuration)
{
    PostHogClient::Options options;
    options.apiKey = *configuration.apiKey;
    options.host = *configuration.host;
    // Lives for the process, as the shared client of the service does.
    return std::make_shared<PostHogSink>(std::make_shared<PostHogClient>(std::move(options)));
}

} // namespace

void start(const AnalyticsConfiguration& configuration)
{
    start(configuration, makePostHogSink);
}

void start(const AnalyticsConfiguration& configuration, const SinkFactory& makeSink)
{
    if (!configuration.apiKey || configuration.apiKey->empty() || !configuration.host
        || configuration.host->empty()) {
        // Returns with started still false, so a later start with a full configuration can
        // succeed.
        facadeLogger().notice("analytics: no API key/host — running with the no-op sink");
        return;
    }
    // Made before the lock is taken: the mutex is not recursive, so a factory calling back into
    // the facade would otherwise deadlock.
    auto sink = makeSink(configuration);
    {
        auto& s = state();
        const std::lock_guard guard(s.lock);
        if (s.started) {
            facadeLogger().notice("analytics: start called twice, ignoring the second");
            return;
        }
        // Copied, not moved, because the local pointer is used again below, after the lock is
        // released.
        s.sink = sink;
        s.started = true;
    }
    if (!configuration.superProperties.empty()) {
        AnalyticsProperties properties;
        for (const auto& [key, value] : configuration.superProperties) {
            properties.set(key, sk::coding::Value(value));
        }
        sink->registerProperties(properties);
    }
}

void screen(const std::string& name, const std::optional<std::string>& pane)
{
    AnalyticsProperties last;
    last.append("screen", sk::coding::Value(name));
    currentSink()->registerProperties(last);
    AnalyticsProperties properties;
    // The pane belongs to this view alone: screen("Mixer", "Sends") registers screen = Mixer for
    // later events, then sends the view with pane = Sends.
    if (pane) {
        properties.append("pane", sk::coding::Value(*pane));
    }
    currentSink()->screen(name, properties);
}

void registerProperties(const AnalyticsProperties& properties)
{
    currentSink()->registerProperties(properties);
}

void capture(const std::string& event, const AnalyticsProperties& properties)
{
    currentSink()->capture(event, properties);
}

void identify(const std::string& userId, const std::optional<std::string>& email, AnalyticsProperties properties)
{
    // Without an e-mail, an "email" already among the properties passes through unchanged.
    if (email) {
        properties.set("email", *email);
    }
    currentSink()->identify(userId, properties);
}

void reset()
{
    currentSink()->reset();
}

bool isStarted()
{
    auto& s = state();
    const std::lock_guard guard(s.lock);
    return s.started;
}

void setSink(std::shared_ptr<AnalyticsSink> sink)
{
    // Callers of currentSink dereference the result unchecked, so the stored pointer must never be
    // null.
    if (!sink) {
        sink = std::make_shared<NoopAnalyticsSink>();
    }
    auto& s = state();
    const std::lock_guard guard(s.lock);
    s.sink = std::move(sink);
}

} // namespace analytics::Analytics
