#pragma once

// The one door through which the program sends product analytics. Exactly one sink receives
// everything at a time; until analytics is started it is a sink that drops what it gets, so
// nothing sent before then is held back for later. Safe to call from any thread.

#include <SystemKit/coding/Value.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace analytics {

// Event, screen and person properties: keys with values of any coded kind, in insertion order.
using AnalyticsProperties = sk::coding::Object;

// Where the facade's calls go. Implementations are called outside the facade's lock, on the
// caller's thread, and must be safe for concurrent calls.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void capture(const std::string& event, const AnalyticsProperties& properties) = 0;
    virtual void screen(const std::string& name, const AnalyticsProperties& properties) = 0;
    virtual void identify(const std::string& distinctId, const AnalyticsProperties& personProperties) = 0;
    virtual void reset() = 0;
    // Properties the service attaches to every later event ("register" is a C++ keyword).
    virtual void registerProperties(const AnalyticsProperties& properties) = 0;
};

// Drops everything: the sink of a process whose analytics has not been started.
class NoopAnalyticsSink final : public AnalyticsSink {
public:
    void capture(const std::string&, const AnalyticsProperties&) override {}
    void screen(const std::string&, const AnalyticsProperties&) override {}
    void identify(const std::string&, const AnalyticsProperties&) override {}
    void reset() override {}
    void registerProperties(const AnalyticsProperties&) override {}
};

// What starting analytics needs. The key is a setting of the application, never built in.
struct AnalyticsConfiguration {
    std::optional<std::string> apiKey;
    std::optional<std::string> host;
    std::map<std::string, std::string> superProperties; // registered once, at a successful start
    bool capturesCrashes = false; // the client sends no error events of its own
};

namespace Analytics {

// Makes the sink that sends, from a configuration with a key and a host.
using SinkFactory = std::function<std::shared_ptr<AnalyticsSink>(const AnalyticsConfiguration&)>;

// Installs the PostHog sink when the configuration has a key and a host; without them the
// dropping sink stays (one log line says so), and a second start is refused (one line too).
// Main thread: the client lives on its event loop.
void start(const AnalyticsConfiguration& configuration);
void start(const AnalyticsConfiguration& configuration, const SinkFactory& makeSink);

// Records a screen view: registers "screen" = name first, so that later events carry it, then
// the view itself with "pane" when one is given.
void screen(const std::string& name, const std::optional<std::string>& pane = std::nullopt);
// Registers properties that every later event carries.
void registerProperties(const AnalyticsProperties& properties);

// Hands the event, unchanged, to the current sink.
void capture(const std::string& event, const AnalyticsProperties& properties);

// Identifies the user with the sink; a given e-mail is set as the property "email" (replacing one
// of that name).
void identify(const std::string& userId, const std::optional<std::string>& email, AnalyticsProperties properties);

// Makes the sink forget the identified user.
void reset();

// True once a start has installed the service's sink.
bool isStarted();

// Replaces the sink; whether analytics counts as started is left as it was, so a later start
// still installs the service's sink. A null sink counts as the dropping one.
void setSink(std::shared_ptr<AnalyticsSink> sink);

} // namespace Analytics

} // namespace analytics
