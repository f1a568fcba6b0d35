/*
 * Turns captured events into batched HTTP posts. Callers on any thread go through enqueue(), which
 * stamps the event and queues it under mutex_; scheduleOnMain() then picks, on the main thread, an
 * immediate flush() or a delayed one. flushBatches() empties the queue batch by batch through
 * sendWithRetries(), which puts a batch back when its attempts run out. mutex_ guards the queue,
 * the current id and the registered properties, while the three flags belong to the main thread
 * and need no lock. The coroutines can outlive the client, so they look at alive_ after a
 * suspension before they touch a member.
 */
#include <analytics/capture/PostHogClient.h>

#include <SystemKit/coding/Json.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/logging/Logger.h>

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QDateTime>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUuid>

namespace analytics {

using sk::coding::Array;
using sk::coding::Object;
using sk::coding::Value;

namespace {

const sk::log::Logger& clientLogger()
{
    static const sk::log::Logger logger("com.velto-ai.analytics", "analytics");
    return logger;
}

std::string newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

// UTC with three decimals, finer fractions cut off: 1.5 s after the epoch gives
// "1970-01-01T00:00:01.500Z".
std::string isoMilliseconds(sk::Date date)
{
    const auto ms = static_cast<qint64>(date.unixSeconds() * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

enum class Outcome { delivered, refused, retryable };

// Without an HTTP answer the attribute is missing and the status reads 0, which ends up as
// retryable like a 503 or a 429, whereas a 404 is refused.
Outcome outcomeOf(QNetworkReply& reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 200 && status < 300) {
        return Outcome::delivered;
    }
    // Timeouts and rate limits pass; any other refusal would be refused again.
    if (status >= 400 && status < 500 && status != 408 && status != 429) {
        return Outcome::refused;
    }
    return Outcome::retryable;
}

} // namespace

// A snapshot taken at capture time: a later identify(), reset() or property registration does not
// alter events already queued, and a batch put back keeps its timestamps and uuids.
struct PostHogClient::Queued {
    std::string event;
    std::string distinctId;
    AnalyticsProperties properties;
    std::string timestamp;
    std::string uuid;
};

PostHogClient::PostHogClient(Options options, QObject* parent)
    : QObject(parent)
    , options_(std::move(options))
    , network_(new QNetworkAccessManager(this))
    , distinctId_(options_.anonymousId.empty() ? newUuid() : options_.anonymousId)
{
    // The order matters, since each bound uses the one before: std::clamp needs 1 <= maxBatchSize.
    // With a batch size of 100, a flushAt of 500 becomes 100 and a maxQueueSize of 50 becomes 100,
    // so the queue can always grow to the flush threshold.
    options_.maxBatchSize = std::max<std::size_t>(options_.maxBatchSize, 1);
    options_.flushAt = std::clamp<std::size_t>(options_.flushAt, 1, options_.maxBatchSize);
    options_.maxQueueSize = std::max(options_.maxQueueSize, options_.maxBatchSize);
    if (auto* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { shutdown(); });
    }
}

// The flag is cleared before the stop request because alive_ itself still exists here: a sleep
// that resumes inside request_stop() would find the weak pointer unexpired and needs the value to
// tell that the client is going.
PostHogClient::~PostHogClient()
{
    *alive_ = false;
    stop_.request_stop();
}

void PostHogClient::capture(const std::string& event, const AnalyticsProperties& properties)
{
    enqueue(event, {}, properties);
}

// The name goes in first and the caller's properties are set over it, so a "$screen_name" among
// them wins.
void PostHogClient::screen(const std::string& name, const AnalyticsProperties& properties)
{
    AnalyticsProperties withName;
    withName.append("$screen_name", Value(name));
    for (const auto& [key, value] : properties) {
        withName.set(key, value);
    }
    enqueue("$screen", {}, std::move(withName));
}

// Swaps the id under the lock and hands the new one to enqueue() explicitly, so that another
// thread changing distinctId_ in between cannot relabel this event. The lock's scope ends first
// because enqueue() takes the same non-recursive mutex.
void PostHogClient::identify(const std::string& distinctId, const AnalyticsProperties& personProperties)
{
    std::string previous;
    {
        std::lock_guard lock(mutex_);
        previous = distinctId_;
        distinctId_ = distinctId;
    }
    AnalyticsProperties properties;
    properties.append("$set", Value(personProperties));
    // The old id is sent along to link it with the new one; identifying twice as the same user
    // sends "$set" alone.
    if (previous != distinctId) {
        properties.append("$anon_distinct_id", Value(previous));
    }
    enqueue("$identify", distinctId, std::move(properties));
}

// Takes a fresh random id, not options_.anonymousId again. Events already queued keep the old id
// and are still sent.
void PostHogClient::reset()
{
    std::lock_guard lock(mutex_);
    distinctId_ = newUuid();
    superProperties_ = {};
}

void PostHogClient::registerSuperProperties(const AnalyticsProperties& properties)
{
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : properties) {
        superProperties_.set(key, value);
    }
}

std::string PostHogClient::distinctId() const
{
    std::lock_guard lock(mutex_);
    return distinctId_;
}

std::size_t PostHogClient::queuedCount() const
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}

// An empty `distinctId` means the current one, read under the same lock as the registered
// properties so that both belong to the same user even if reset() runs on another thread.
void PostHogClient::enqueue(std::string event, std::string distinctId, AnalyticsProperties properties)
{
    Queued queued{std::move(event), std::move(distinctId), {}, isoMilliseconds(options_.clock->now()), newUuid()};
    {
        std::lock_guard lock(mutex_);
        if (queued.distinctId.empty()) {
            queued.distinctId = distinctId_;
        }
        // The event's own properties win over the registered ones.
        queued.properties = superProperties_;
        for (auto& [key, value] : properties) {
            queued.properties.set(key, std::move(value));
        }
        // Set last, so neither the registered nor the event's own properties can replace it.
        queued.properties.set("$lib", Value("quenda-analytics"));
        queue_.push_back(std::move(queued));
        while (queue_.size() > options_.maxQueueSize) {
            queue_.pop_front();
        }
    }
    // Called after the lock is released, because on the main thread the decision runs at once and
    // queuedCount() locks mutex_ again.
    scheduleOnMain();
}

// Off the main thread the decision is posted and may run after the client is gone, hence the
// QPointer.
void PostHogClient::scheduleOnMain()
{
    QPointer<PostHogClient> self(this);
    const auto decide = [self] {
        if (!self || self->shuttingDown_) {
            return;
        }
        if (self->queuedCount() >= self->options_.flushAt) {
            self->flush();
        } else if (!self->intervalArmed_) {
            // Events that follow find the flag set and start no second sleep.
            self->intervalArmed_ = true;
            self->intervalFlush();
        }
    };
    if (sk::isMainThread()) {
        decide();
    } else {
        sk::postToMain(decide);
    }
}

QCoro::Task<void> PostHogClient::intervalFlush()
{
    const std::weak_ptr<bool> alive = alive_;
    const auto slept = co_await options_.sleeper->sleep(options_.flushInterval, stop_.get_token());
    if (slept == sk::SleepResult::cancelled || alive.expired() || !*alive.lock()) {
        co_return;
    }
    // Cleared before the flush, so that a batch failing in it, or an event captured meanwhile, can
    // arm the next interval.
    intervalArmed_ = false;
    co_await flush();
}

QCoro::Task<void> PostHogClient::flush()
{
    if (flushing_) {
        co_return; // the running flush takes what was queued meanwhile
    }
    flushing_ = true;
    const std::weak_ptr<bool> alive = alive_;
    co_await flushBatches();
    // The coroutine frame can outlast the client, in which case there is no flag left to clear.
    if (!alive.expired()) {
        flushing_ = false;
    }
}

// With 250 events queued and a batch size of 100 it sends 100, 100 and 50, then ends on an empty
// batch. A refused batch does not stop the loop; one that was put back does, or it would be taken
// again at once.
QCoro::Task<void> PostHogClient::flushBatches()
{
    const std::weak_ptr<bool> alive = alive_;
    for (;;) {
        std::vector<Queued> batch;
        {
            // The lock covers only the taking, never the wait for the network, so capture() is not
            // held up by a slow send.
            std::lock_guard lock(mutex_);
            while (!queue_.empty() && batch.size() < options_.maxBatchSize) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        if (batch.empty()) {
            co_return;
        }
        const bool keepGoing = co_await sendWithRetries(std::move(batch));
        if (alive.expired() || !keepGoing) {
            co_return;
        }
    }
}

// The body is serialised once, so each attempt posts the same bytes, "sent_at" included; `batch`
// is kept beside it for the case that it must go back to the queue.
QCoro::Task<bool> PostHogClient::sendWithRetries(std::vector<Queued> batch)
{
    const std::weak_ptr<bool> alive = alive_;
    Array events;
    for (const Queued& queued : batch) {
        Object event;
        event.append("event", Value(queued.event));
        event.append("distinct_id", Value(queued.distinctId));
        event.append("properties", Value(queued.properties));
        event.append("timestamp", Value(queued.timestamp));
        event.append("uuid", Value(queued.uuid));
        events.push_back(Value(std::move(event)));
    }
    Object body;
    body.append("api_key", Value(options_.apiKey));
    body.append("batch", Value(std::move(events)));
    body.append("sent_at", Value(isoMilliseconds(options_.clock->now())));
    const QByteArray bytes = QByteArray::fromStdString(sk::coding::writeJson(Value(std::move(body))));

    QUrl url(QString::fromStdString(options_.host));
    // Avoids a double slash: an empty path becomes "/batch/", and "/x/" becomes "/x/batch/".
    url.setPath(url.path().endsWith('/') ? url.path() + "batch/" : url.path() + "/batch/");
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setTransferTimeout(static_cast<int>(options_.requestTimeout.count()));

    const int count = static_cast<int>(batch.size());
    // At quit there is no time for pauses, so a batch gets a single attempt; otherwise the default
    // of 3 retries makes 4 attempts.
    const int attempts = shuttingDown_ ? 1 : options_.maxRetries + 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0) {
            // With the default delay the pauses are 3, 6 and 12 s. The cap on the shift stops the
            // doubling at 65,536 times the delay.
            const auto pause = options_.retryDelay * (1LL << std::min(attempt - 1, 16));
            const auto slept = co_await options_.sleeper->sleep(pause, stop_.get_token());
            // Only the destructor requests the stop, so the batch is not put back: the queue is
            // going as well.
            if (slept == sk::SleepResult::cancelled || alive.expired()) {
                co_return false;
            }
        }
        QNetworkReply* reply = network_->post(request, bytes);
        co_await qCoro(reply).waitForFinished();
        // The reply is a child of network_, which is a child of the client, so neither may be
        // touched once the client is gone.
        if (alive.expired()) {
            co_return false;
        }
        const Outcome outcome = outcomeOf(*reply);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString failure = reply->errorString();
        reply->deleteLater();
        if (outcome == Outcome::delivered) {
            Q_EMIT batchFinished(true, count);
            co_return true;
        }
        if (outcome == Outcome::refused) {
            clientLogger().error("analytics: the service refused a batch of ", sk::log::pub(count), " event(s) (HTTP ",
                                 sk::log::pub(status), "); dropped");
            Q_EMIT batchFinished(false, count);
            co_return true;
        }
        clientLogger().notice("analytics: sending failed (",
                              sk::log::pub(status == 0 ? failure : QString::number(status)), "), attempt ",
                              sk::log::pub(attempt + 1), " of ", sk::log::pub(attempts));
    }
    // Kept for a later flush, in front of what came meanwhile, within the queue's bound.
    {
        std::lock_guard lock(mutex_);
        // Walking backwards while pushing to the front restores the original order. The trim below
        // then hits this batch first: 100 events put before 950 newer ones, with a bound of 1000,
        // lose their oldest 50.
        for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
            queue_.push_front(std::move(*it));
        }
        while (queue_.size() > options_.maxQueueSize) {
            queue_.pop_front();
        }
    }
    // Without this the batch would wait for the next captured event; an interval already armed
    // will pick it up anyway.
    if (!shuttingDown_ && !intervalArmed_) {
        intervalArmed_ = true;
        intervalFlush();
    }
    co_return false;
}

void PostHogClient::shutdown(std::chrono::milliseconds limit)
{
    // Set first: batches started from here on get one attempt, and events captured now are queued
    // without starting a flush.
    shuttingDown_ = true;
    // A batch being sent has already left the queue, so an empty queue alone does not mean that
    // nothing is under way.
    if (queuedCount() == 0 && !flushing_) {
        return;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(limit);
    const auto done = std::make_shared<bool>(false);
    [](PostHogClient* self, std::shared_ptr<bool> finished, QEventLoop* waiting) -> QCoro::Task<void> {
        const std::weak_ptr<bool> alive = self->alive_;
        co_await self->flush();
        while (!alive.expired() && self->flushing_) {
            co_await self->flush();
        }
        *finished = true;
        waiting->quit();
    }(this, done, &loop);
    // A quit() issued before exec() has no effect, so the loop is entered only while the sending
    // is unfinished.
    if (!*done) {
        loop.exec();
    }
}

// Shares ownership, so the client lives at least as long as the sink.
PostHogSink::PostHogSink(std::shared_ptr<PostHogClient> client) : client_(std::move(client)) {}

void PostHogSink::capture(const std::string& event, const AnalyticsProperties& properties)
{
    client_->capture(event, properties);
}

void PostHogSink::screen(const std::string& name, const AnalyticsProperties& properties)
{
    client_->screen(name, properties);
}

void PostHogSink::identify(const std::string& distinctId, const AnalyticsProperties& personProperties)
{
    client_->identify(distinctId, personProperties);
}

void PostHogSink::reset()
{
    client_->reset();
}

void PostHogSink::registerProperties(const AnalyticsProperties& properties)
{
    client_->registerSuperProperties(properties);
}

} // namespace analytics
