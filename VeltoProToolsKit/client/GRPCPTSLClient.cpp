/*
 * Hands registration, host state and the bound stop to one shared PTSLConnection, so the client
 * itself keeps no state that a running call needs. The calls that reach Pro Tools return the
 * connection's own task instead of awaiting it here, which leaves no coroutine frame that refers
 * to the client. Detecting the host version and disconnecting finish at once, because registration
 * does the first and outlives the second.
 */
#include <VeltoProToolsKit/client/GRPCPTSLClient.h>

#include <utility>

namespace ptk {

GRPCPTSLClient::GRPCPTSLClient(std::string host, std::int64_t port, std::shared_ptr<PTSLTransport> transport,
                               std::string label, PTSLHeaderVersion headerVersion, RegistrationIdentity identity,
                               sk::Sleeper& sleeper)
    : connection_(std::make_shared<PTSLConnection>(std::move(host), port, std::move(transport), std::move(label),
                                                   std::move(headerVersion), sleeper))
    , identity_(std::move(identity))
{
}

// Work still in flight keeps the connection, not the client: closing it ends that work at its
// next await.
GRPCPTSLClient::~GRPCPTSLClient()
{
    connection_->close();
}

void GRPCPTSLClient::adoptNewHost(std::optional<std::string> proToolsVersion)
{
    connection_->adoptNewHost(std::move(proToolsVersion));
}

std::stop_token GRPCPTSLClient::exchangeCallStop(std::stop_token stop)
{
    return connection_->exchangeCallStop(std::move(stop));
}

std::stop_token GRPCPTSLClient::callStop() const
{
    return connection_->callStop();
}

bool GRPCPTSLClient::hostIsAtLeast2025_06() const
{
    return connection_->hostIsAtLeast2025_06();
}

QCoro::Task<void> GRPCPTSLClient::detectHostVersion()
{
    // Registration learns the host version; nothing is left to detect.
    co_return;
}

QCoro::Task<void> GRPCPTSLClient::connect(std::string companyName, std::string applicationName)
{
    // Returned, not awaited: a co_await here would make a frame tied to the client, which may be
    // destroyed before the handshake ends.
    return connection_->connect(std::move(companyName), std::move(applicationName));
}

QCoro::Task<void> GRPCPTSLClient::disconnect()
{
    co_return;
}

QCoro::Task<PTSLResponse> GRPCPTSLClient::sendEmptyBody(PTSLCommand command)
{
    return connection_->sendEmptyBody(command);
}

} // namespace ptk
