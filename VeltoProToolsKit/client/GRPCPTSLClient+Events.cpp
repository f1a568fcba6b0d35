/*
 * Delivers session events to a consumer through an asynchronous channel. sessionEvents starts a
 * task that connects and then, depending on the host version, either reads a subscribed event
 * stream or polls the session name and derives events from its changes. Both ways send subscribed
 * before any other event and end when the consumer stops or the connection closes.
 * produceSessionEvents alone closes the channel, with a failure or a normal finish. The two static
 * functions at the end interpret the host's JSON and its error lists.
 */
#include <VeltoProToolsKit/client/GRPCPTSLClient.h>

#include <VeltoProToolsKit/bodies/ClipPaletteEventBodies.h>
#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/client/PTSLLogger.h>
#include <VeltoProToolsKit/client/internal/SharedOperations.h>

#include <SystemKit/coding/Json.h>
#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <chrono>

namespace ptk {
namespace {

using sk::log::pub;

// Older hosts cannot subscribe; their session name is read this often instead.
constexpr std::chrono::seconds legacyPollInterval{2};

// An entry without a message yields the empty text, which matches none of the phrases searched for
// below.
std::string lowercasedMessage(const PTSLCommandError& entry)
{
    return sk::text::lowercased(entry.commandErrorMessage.value_or(std::string()));
}

using Connection = std::shared_ptr<PTSLConnection>;
using EventProducer = sk::AsyncChannel<ProToolsSessionEvent>::Producer;

// Passes a stop on to the source it serves.
struct StopRelay {
    // Not owned: the stop source has to outlive the callback that holds this relay.
    std::stop_source* target;
    void operator()() const noexcept { target->request_stop(); }
};

// Reads the session name and turns the noOpenSession error into an empty optional, so that
// pollSessionNameEvents can treat "nothing open" as a state. Other errors go on to the caller and
// end the feed.
QCoro::Task<std::optional<std::string>> sessionNameIfOpen(Connection connection)
{
    std::optional<std::string> name;
    try {
        name = co_await internal::readStringField(connection, PTSLCommand::getSessionName, "session_name");
    } catch (const PTSLError& error) {
        if (error.kind() != PTSLError::Case::noOpenSession) {
            throw;
        }
    }
    co_return name;
}

QCoro::Task<void> streamSubscribedEvents(Connection connection, EventProducer out, std::stop_token stop)
{
    const std::optional<BodySubscribeToEvents> body(BodySubscribeToEvents{BodySubscribeToEvents::sessionLifecycle()});
    // isAlreadySubscribed goes along to judge the host's errors, since a subscription that already
    // exists serves this feed just as well.
    co_await connection->send(PTSLCommand::subscribeToEvents, body, &GRPCPTSLClient::isAlreadySubscribed, true);
    ptslLogger().debug("PTSL [events] subscription live");
    // Sent after the subscribe command has returned, so a refused subscription fails the feed
    // without announcing it as live.
    out.send(ProToolsSessionEvent::subscribed);

    PTSLResponseStream replies = connection->openEventPoll();
    while (true) {
        // A stop of `stop` stops reading, which cancels the streaming call.
        const std::optional<PTSLResponse> reply = co_await replies.next(stop);
        // No further reply means the stream has ended; returning normally lets
        // produceSessionEvents finish the channel.
        if (!reply) {
            co_return;
        }
        // Replies that map to no event are skipped and reading goes on.
        if (const std::optional<ProToolsSessionEvent> event = GRPCPTSLClient::mapPolledEvent(reply->bodyJSON)) {
            out.send(*event);
        }
    }
}

QCoro::Task<void> pollSessionNameEvents(Connection connection, EventProducer out, std::stop_token stop)
{
    ptslLogger().info("PTSL [events] legacy host → polling GetSessionName");
    out.send(ProToolsSessionEvent::subscribed);

    // A session already open when the feed starts is not announced.
    std::optional<std::string> lastName = co_await sessionNameIfOpen(connection);
    // The name read above takes no stop token, so a stop that arrived meanwhile is noticed here.
    if (stop.stop_requested()) {
        co_return;
    }
    while (true) {
        const sk::SleepResult slept = co_await connection->sleeper().sleep(legacyPollInterval, stop);
        if (slept == sk::SleepResult::cancelled) {
            // Leaves the loop as an exception, which produceSessionEvents catches and weighs
            // against the state of the connection.
            throw sk::CancellationError();
        }
        std::optional<std::string> name = co_await sessionNameIfOpen(connection);
        // Compares two successive readings: "A" then none sends closed, none then "A" or "A" then
        // "B" sends opened, and two equal readings send nothing.
        if (!name) {
            if (lastName) {
                out.send(ProToolsSessionEvent::closed);
            }
        } else if (!lastName || *lastName != *name) {
            // Another session between two readings is one opening; no closing is invented.
            out.send(ProToolsSessionEvent::opened);
        }
        if (stop.stop_requested()) {
            co_return;
        }
        // Moved last, because the comparison above needs both the old and the new name.
        lastName = std::move(name);
    }
}

QCoro::Task<void> produceSessionEvents(Connection connection, RegistrationIdentity identity, EventProducer out,
                                       std::stop_token consumerStopped)
{
    // The feed's waits end when its consumer stops or its client goes, whichever comes first.
    std::stop_source ending;
    // Both callbacks point at ending, which is declared before them and so destroyed after them.
    // If a token has already been stopped, its callback runs during construction and the stop is
    // not lost.
    const std::stop_callback<StopRelay> onConsumerStop(consumerStopped, StopRelay{&ending});
    const std::stop_callback<StopRelay> onClose(connection->closing(), StopRelay{&ending});
    const std::stop_token stop = ending.get_token();

    std::exception_ptr failure;
    try {
        // Connecting comes first; the host version that picks the branch is asked for afterwards.
        co_await connection->connect(identity.companyName, identity.applicationName);
        if (connection->hostIsAtLeast2025_06()) {
            co_await streamSubscribedEvents(connection, out, stop);
        } else {
            co_await pollSessionNameEvents(connection, out, stop);
        }
    } catch (...) {
        // Kept until after the block, so that one place decides how the channel ends for both
        // kinds of feed.
        failure = std::current_exception();
    }
    // The feed of a client that is gone finishes: whatever ended it, nobody is to blame.
    if (failure && !connection->isClosed()) {
        out.fail(failure);
    } else {
        out.finish();
    }
}

} // namespace

ProToolsSessionEventStream GRPCPTSLClient::sessionEvents()
{
    auto [producer, consumer] = sk::AsyncChannel<ProToolsSessionEvent>::make();
    // The producer runs until its feed ends; the consumer stopping terminates the channel,
    // whose token cancels the producer's call or poller, and so does the client's end.
    const std::stop_token terminated = producer.stopToken();
    // The lambda copies the connection and identity instead of capturing this, so the feed does
    // not touch the client object later. It is no coroutine itself: its captures are passed by
    // value into the coroutine, which keeps its own copies.
    sk::TaskHandle<void>::start(
        [connection = connection_, identity = identity_, out = producer, terminated](std::stop_token) {
            return produceSessionEvents(connection, identity, out, terminated);
        });
    // The move is written out because a structured binding is not moved implicitly on return.
    return std::move(consumer);
}

// Expects text such as {"event":{"event_id":"EId_SessionOpened"}}, which gives opened. Malformed
// JSON, a missing member, a member of another type and an unknown id all give an empty result, so
// one odd reply does not end the feed.
std::optional<ProToolsSessionEvent> GRPCPTSLClient::mapPolledEvent(std::string_view bodyJSON)
{
    sk::coding::Value reply;
    try {
        reply = sk::coding::readJson(bodyJSON);
    } catch (const sk::coding::DecodingError&) {
        return std::nullopt;
    }
    // Each step passes a null pointer on to the next, so the single test of id covers a break at
    // any level.
    const auto* top = reply.as<sk::coding::Object>();
    const sk::coding::Value* event = top != nullptr ? top->find("event") : nullptr;
    const auto* record = event != nullptr ? event->as<sk::coding::Object>() : nullptr;
    const sk::coding::Value* idValue = record != nullptr ? record->find("event_id") : nullptr;
    const auto* id = idValue != nullptr ? idValue->as<std::string>() : nullptr;
    if (id == nullptr) {
        return std::nullopt;
    }
    if (*id == "EId_SessionOpened") {
        return ProToolsSessionEvent::opened;
    }
    if (*id == "EId_SessionCreated") {
        return ProToolsSessionEvent::created;
    }
    if (*id == "EId_SessionClosed") {
        return ProToolsSessionEvent::closed;
    }
    ptslLogger().debug("PollEvents: unmapped event_id=", pub(*id));
    return std::nullopt;
}

// Decides whether a failed subscribe merely means that the subscription exists. "Already
// subscribed" together with "No events were successfully subscribed" gives true; the second alone,
// or any further real error beside them, gives false.
bool GRPCPTSLClient::isAlreadySubscribed(const std::vector<PTSLCommandError>& errors)
{
    const auto saysAlreadySubscribed = [](const PTSLCommandError& entry) {
        return lowercasedMessage(entry).find("already subscribed") != std::string::npos;
    };
    // Also covers an empty list, for which none_of is true.
    if (std::none_of(errors.begin(), errors.end(), saysAlreadySubscribed)) {
        return false;
    }
    for (const PTSLCommandError& entry : errors) {
        const bool informational =
            entry.commandErrorType && entry.commandErrorType->find("PT_Info") != std::string::npos;
        // Warnings and informational entries neither prove nor spoil the verdict at this point.
        if (entry.isWarning == true || informational) {
            continue;
        }
        // "No events were subscribed" accompanies the per-event refusals; alone it is a failure.
        if (!saysAlreadySubscribed(entry)
            && lowercasedMessage(entry).find("no events were successfully subscribed") == std::string::npos) {
            return false;
        }
    }
    return true;
}

} // namespace ptk
