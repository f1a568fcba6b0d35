#pragma once

// A small client of the analytics service's capture API: events are queued in memory (bounded;
// the oldest go first when it is full) and sent as batches to "<host>/batch/" when enough have
// gathered or an interval after the first queued one, and once more when the application quits.
// A batch that meets a server error or a transport failure is sent again after a growing pause;
// one the service refuses (4xx) is dropped. Events may be queued from any thread; the sending
// runs on the main thread's event loop and never blocks it.

#include <analytics/capture/Analytics.h>

#include <SystemKit/time/Clock.h>
#include <SystemKit/time/Sleeper.h>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

class QNetworkAccessManager;

namespace analytics {

class PostHogClient : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::string apiKey;
        std::string host; // "https://eu.i.posthog.com", or a local stand-in
        std::size_t flushAt = 20;
        std::size_t maxBatchSize = 100;
        std::size_t maxQueueSize = 1000;
        std::chrono::milliseconds flushInterval{10'000};
        int maxRetries = 3;
        std::chrono::milliseconds retryDelay{3'000}; // doubles with every retry
        std::chrono::milliseconds requestTimeout{10'000};
        sk::Clock* clock = &sk::systemClock();
        sk::Sleeper* sleeper = &sk::systemSleeper();
        std::string anonymousId; // empty: a new random one
    };

    // Main thread.
    explicit PostHogClient(Options options, QObject* parent = nullptr);
    ~PostHogClient() override;

    // Any thread.
    void capture(const std::string& event, const AnalyticsProperties& properties);
    void screen(const std::string& name, const AnalyticsProperties& properties);
    void identify(const std::string& distinctId, const AnalyticsProperties& personProperties);
    void reset();
    void registerSuperProperties(const AnalyticsProperties& properties);

    std::string distinctId() const;
    std::size_t queuedCount() const;
    // Main thread: sends what is queued now, batch after batch; completes when done or given up.
    QCoro::Task<void> flush();
    // Main thread, at quit: sends what is queued, waiting at most `limit` on a local loop.
    void shutdown(std::chrono::milliseconds limit = std::chrono::seconds(2));

Q_SIGNALS:
    // A batch left the queue: delivered (true) or dropped (false). For observers and tests.
    void batchFinished(bool delivered, int eventCount);

private:
    struct Queued;
    void enqueue(std::string event, std::string distinctId, AnalyticsProperties properties);
    void scheduleOnMain();
    QCoro::Task<void> intervalFlush();
    QCoro::Task<void> flushBatches();
    // Sends one batch with its retries: true delivered, false dropped; the batch goes back to the
    // front of the queue when every attempt failed in a way that may pass.
    QCoro::Task<bool> sendWithRetries(std::vector<Queued> batch);

    Options options_;
    QNetworkAccessManager* network_;
    mutable std::mutex mutex_;
    std::deque<Queued> queue_;
    std::string distinctId_;
    AnalyticsProperties superProperties_;
    bool flushing_ = false;      // main thread
    bool intervalArmed_ = false; // main thread
    bool shuttingDown_ = false;  // main thread
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Ends the pauses between sends when the client goes, so no send waits on a clock that outlives it.
    std::stop_source stop_;
};

// The sink that sends: every facade call goes to the shared client.
class PostHogSink final : public AnalyticsSink {
public:
    explicit PostHogSink(std::shared_ptr<PostHogClient> client);
    void capture(const std::string& event, const AnalyticsProperties& properties) override;
    void screen(const std::string& name, const AnalyticsProperties& properties) override;
    void identify(const std::string& distinctId, const AnalyticsProperties& personProperties) override;
    void reset() override;
    void registerProperties(const AnalyticsProperties& properties) override;
    const std::shared_ptr<PostHogClient>& client() const { return client_; }

private:
    std::shared_ptr<PostHogClient> client_;
};

} // namespace analytics
