/*
 * Forwards PTSL calls to a channel object that is loaded from a separate module on first use. send
 * and stream both go through channel(), which creates the object or returns the current one;
 * renewConnection moves it aside, so the next call creates another. Failures reach callers through
 * the awaited task or the stream.
 */
#include <VeltoProToolsKit/transport/GRPCChannelPTSLTransport.h>

#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/transport/internal/GRPCChannel.h>

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/platform/LoadableModule.h>

namespace ptk {

GRPCChannelPTSLTransport::GRPCChannelPTSLTransport(std::string host, int port, GRPCTransportSettings settings,
                                                   sk::Sleeper& sleeper)
    : host_(std::move(host)), port_(port), settings_(settings), sleeper_(sleeper)
{
}

GRPCChannelPTSLTransport::~GRPCChannelPTSLTransport() = default;

const std::string& GRPCChannelPTSLTransport::host() const
{
    return host_;
}

int GRPCChannelPTSLTransport::port() const
{
    return port_;
}

// If loading or creation throws, channel_ stays null and the next call tries again.
PTSLTransport* GRPCChannelPTSLTransport::channel()
{
    if (!channel_) {
        try {
            // The compiler cannot check this cast: the module's entry must have exactly the
            // GRPCChannelFactory signature.
            const auto make = reinterpret_cast<internal::GRPCChannelFactory>(
                sk::platform::moduleEntry(internal::grpcChannelModule, internal::grpcChannelEntry));
            channel_.reset(make(host_, port_, settings_, sleeper_));
        } catch (const sk::platform::ModuleLoadError& error) {
            throw PTSLError::connectionFailed(error.what());
        }
    }
    return channel_.get();
}

QCoro::Task<PTSLResponse> GRPCChannelPTSLTransport::send(PTSLRequest request, std::stop_token stop)
{
    sk::requireMainThread("GRPCChannelPTSLTransport::send");
    if (stop.stop_requested()) {
        // Before the channel is even made: a stopped caller costs Pro Tools nothing.
        throw cancelledCallError();
    }
    // A throw from channel() is kept in the task and surfaces when it is awaited.
    co_return co_await channel()->send(std::move(request), std::move(stop));
}

bool GRPCChannelPTSLTransport::isConnected() const
{
    return channel_ && channel_->isConnected();
}

void GRPCChannelPTSLTransport::renewConnection()
{
    sk::requireMainThread("GRPCChannelPTSLTransport::renewConnection");
    // No channel yet: the next call makes one for whichever Pro Tools runs then.
    if (!channel_) {
        // Going on would move null into retired_ and so destroy a retired channel whose calls may
        // still be running.
        return;
    }
    // Destroys the previously retired channel and leaves channel_ null.
    retired_ = std::move(channel_);
}

PTSLResponseStream GRPCChannelPTSLTransport::stream(PTSLRequest request)
{
    sk::requireMainThread("GRPCChannelPTSLTransport::stream");
    try {
        return channel()->stream(std::move(request));
    } catch (const PTSLError&) {
        // Like a call gRPC refuses: a stream that ends with the error at its first read.
        auto [producer, consumer] = sk::AsyncChannel<PTSLResponse>::make();
        // stream is no coroutine, so without this the error would be thrown at the call itself.
        producer.fail(std::current_exception());
        // A structured binding is not moved implicitly on return.
        return std::move(consumer);
    }
}

} // namespace ptk
