#pragma once

// The one door through which the program sends product analytics. Exactly one sink receives
// everything at a time; until analytics is started it is a sink that drops what it gets, so
// nothing sent before then is held back for later. Safe to call from any thread.

#include <SystemKit/coding/Value.h>

#include <memory>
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

namespace Analytics {

// Hands the event, unchanged, to the current sink.
void capture(const std::string& event, const AnalyticsProperties& properties);

// True once a start has installed the service's sink.
bool isStarted();

// Replaces the sink; whether analytics counts as started is left as it was, so a later start
// still installs the service's sink. A null sink counts as the dropping one.
void setSink(std::shared_ptr<AnalyticsSink> sink);

} // namespace Analytics

} // namespace analytics
