#include <VeltoProToolsKit/transport/internal/GRPCChannel.h>

#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/client/PTSLLogger.h>
#include <VeltoProToolsKit/transport/internal/CompletionLoop.h>
#include <VeltoProToolsKit/transport/internal/PTSLCalls.h>
#include <VeltoProToolsKit/transport/internal/PTSLWire.h>

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/errors/ContractViolation.h>

#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/channel_arguments.h>

#include <QtGlobal>

#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

namespace ptk::internal {

namespace {

using namespace std::chrono_literals;

int milliseconds(std::chrono::milliseconds duration)
{
    return static_cast<int>(std::min<std::chrono::milliseconds::rep>(duration.count(), INT_MAX));
}

std::string durationText(std::chrono::milliseconds duration)
{
    if (duration.count() % 1000 == 0) {
        const auto seconds = duration.count() / 1000;
        return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
    }
    return std::to_string(duration.count()) + " ms";
}

// The channel's settings where grpc++ has a counterpart. What it lacks (the wait for a
// connection, the cap on waiting calls) the transport does itself; the rest (a second
// connection under load, reset-stream tolerance, the back-off jitter) gRPC decides.
grpc::ChannelArguments channelArguments(const GRPCTransportSettings& settings)
{
    grpc::ChannelArguments arguments;
    arguments.SetMaxReceiveMessageSize(settings.maxReceiveMessageBytes);
    arguments.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, milliseconds(settings.reconnectFirstDelay));
    arguments.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, milliseconds(settings.reconnectLongestDelay));
    // gRPC's "minimum reconnect back-off" is the time it allows one connection attempt.
    arguments.SetInt(GRPC_ARG_MIN_RECONNECT_BACKOFF_MS, milliseconds(settings.connectAttemptTimeout));
    arguments.SetInt(GRPC_ARG_CLIENT_IDLE_TIMEOUT_MS, milliseconds(30min));
    // No keep-alive pings; were they enabled, these would bound them.
    arguments.SetInt(GRPC_ARG_KEEPALIVE_TIME_MS, INT_MAX);
    arguments.SetInt(GRPC_ARG_KEEPALIVE_TIMEOUT_MS, milliseconds(20s));
    arguments.SetInt(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, 0);
    arguments.SetInt(GRPC_ARG_HTTP2_MAX_PINGS_WITHOUT_DATA, 2);
    arguments.SetInt(GRPC_ARG_HTTP2_MIN_SENT_PING_INTERVAL_WITHOUT_DATA_MS, milliseconds(5min));
    // A fixed 8 MiB window instead of gRPC's self-tuning one.
    arguments.SetInt(GRPC_ARG_HTTP2_STREAM_LOOKAHEAD_BYTES, 8 * 1024 * 1024);
    arguments.SetInt(GRPC_ARG_HTTP2_BDP_PROBE, 0);
    arguments.SetInt(GRPC_ARG_HTTP2_MAX_FRAME_SIZE, 16384);
    arguments.SetCompressionAlgorithm(GRPC_COMPRESS_NONE);
    // The send routine decides about resending, never the transport.
    arguments.SetInt(GRPC_ARG_ENABLE_RETRIES, 0);
    // The transport's own connection, not one shared with other channels of the process.
    arguments.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
    return arguments;
}

std::string targetOf(const std::string& host, int port)
{
    const bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

} // namespace

class GRPCChannel::Core : public std::enable_shared_from_this<Core> {
public:
    Core(std::string host, int port, GRPCTransportSettings settings, sk::Sleeper& sleeper)
        : host(std::move(host))
        , port(port)
        , settings(settings)
        , sleeper(sleeper)
        , connectionWaitText("Could not connect to " + targetOf(this->host, port) + " within "
                             + durationText(settings.connectionWait))
        , tooManyWaitersText("tooManyWaiters: " + std::to_string(settings.maxWaitingCalls)
                             + " calls are already waiting for a connection to " + targetOf(this->host, port))
    {
    }

    ~Core()
    {
        // Joining the loop's thread from itself would never return.
        if (loop.isLoopThread()) {
            sk::terminateOnContractViolation("GRPCChannel", "destroyed on its own event-loop thread");
        }
        tracker.cancelAll();
        tracker.waitUntilEmpty();
        stub.reset();
        channel.reset();
        // Then the loop, declared before the channel, shuts its queue down and joins its thread.
    }

    // Main thread. Whether the call may start, and how: at once on a live connection, or
    // waiting for one. The refusal when too many calls wait already.
    std::optional<PTSLError> admit(const std::shared_ptr<CallBase>& call)
    {
        makeChannel();
        if (channel->GetState(false) == GRPC_CHANNEL_READY) {
            // Those still listed got their connection too.
            waiting.clear();
            return std::nullopt;
        }
        std::erase_if(waiting, [](const std::weak_ptr<CallBase>& w) {
            const auto c = w.lock();
            return !c || !c->isWaitingForConnection();
        });
        if (static_cast<int>(waiting.size()) >= settings.maxWaitingCalls) {
            return PTSLError::connectionFailed(tooManyWaitersText, PTSLError::Fault::tooManyWaiters);
        }
        waiting.push_back(call);
        watchConnectionWait(weak_from_this(), call, sleeper, settings.connectionWait, call->waitForConnection());
        return std::nullopt;
    }

    const std::string host;
    const int port;
    const GRPCTransportSettings settings;
    sk::Sleeper& sleeper;
    const std::string connectionWaitText;
    const std::string tooManyWaitersText;

    CompletionLoop loop;
    CallTracker tracker;
    // Main thread only: made at the first call, never replaced.
    std::shared_ptr<grpc::Channel> channel;
    std::unique_ptr<ptsl::PTSL::Stub> stub;
    std::vector<std::weak_ptr<CallBase>> waiting;

private:
    void makeChannel()
    {
        if (channel) {
            return;
        }
        channel = grpc::CreateCustomChannel(targetOf(host, port), grpc::InsecureChannelCredentials(),
                                            channelArguments(settings));
        stub = ptsl::PTSL::NewStub(channel);
    }

    // Fails the call when its wait for a connection runs out with the channel still down.
    static QCoro::Task<void> watchConnectionWait(std::weak_ptr<Core> core, std::weak_ptr<CallBase> call,
                                                 sk::Sleeper& sleeper, std::chrono::milliseconds wait,
                                                 std::stop_token ended)
    {
        const sk::SleepResult slept = co_await sleeper.sleep(wait, ended);
        if (slept == sk::SleepResult::cancelled) {
            co_return;
        }
        const auto owner = core.lock();
        const auto waiting = call.lock();
        if (!owner || !waiting || waiting->isFinished()) {
            co_return;
        }
        if (owner->channel->GetState(false) == GRPC_CHANNEL_READY) {
            waiting->connected();
            co_return;
        }
        ptslLogger().error("PTSL transport: no connection to ", sk::log::pub(targetOf(owner->host, owner->port)),
                           ", waited out ", sk::log::pub(static_cast<std::int64_t>(wait.count())), " ms");
        waiting->expireConnectionWait(grpc::Status(grpc::StatusCode::UNAVAILABLE, owner->connectionWaitText));
    }
};

GRPCChannel::GRPCChannel(std::string host, int port, GRPCTransportSettings settings, sk::Sleeper& sleeper)
    : core_(std::make_shared<Core>(std::move(host), port, settings, sleeper))
{
}

GRPCChannel::~GRPCChannel() = default;

QCoro::Task<PTSLResponse> GRPCChannel::send(PTSLRequest request, std::stop_token stop)
{
    sk::requireMainThread("GRPCChannelPTSLTransport::send");
    if (stop.stop_requested()) {
        // Before the channel is even made: a stopped caller costs Pro Tools nothing.
        throw cancelledCallError();
    }
    // Nothing of the transport is touched after the await: it may be gone by then.
    const auto call = std::make_shared<UnaryCall>(request.command, core_->tracker);
    call->request = makeRequestMessage(request);
    if (auto refused = core_->admit(call)) {
        throw std::move(*refused);
    }
    // On whichever thread asks for the stop. gRPC cancels a call not yet started as soon as it
    // starts, and one waiting for its connection as well as one waiting for its answer; the
    // call then completes as cancelled and fails as every failed call does.
    const std::stop_callback cancelOnStop(stop, [call] { call->context.TryCancel(); });
    co_await UnaryCall::Awaiter(*call, *core_->stub, core_->loop.queue());
    co_return call->takeResult();
}

bool GRPCChannel::isConnected() const
{
    return core_->channel && core_->channel->GetState(false) == GRPC_CHANNEL_READY;
}

PTSLResponseStream GRPCChannel::stream(PTSLRequest request)
{
    sk::requireMainThread("GRPCChannelPTSLTransport::stream");
    auto channel = sk::AsyncChannel<PTSLResponse>::make();
    const auto call = std::make_shared<StreamCall>(request.command, core_->tracker, channel.first);
    call->request = makeRequestMessage(request);
    if (auto refused = core_->admit(call)) {
        call->reject(std::move(*refused));
    } else {
        call->start(*core_->stub, core_->loop.queue());
    }
    return std::move(channel.second);
}

} // namespace ptk::internal

