#include <ProToolsSimulator/ptsl/PTSLServer.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ptsim {
namespace {

// Whether a TCP connection to 127.0.0.1:port is taken, as a client probing the port sees it.
bool accepts(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0) {
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(socket);
    return connected;
}

TEST(ListenerStartTest, AReservedPortRefusesConnectionsUntilTheListenerStartsThere)
{
    // GIVEN a Pro Tools whose listener is not up yet, its port chosen
    PTSLServer server;
    const int port = server.reservePort();
    ASSERT_GT(port, 0);
    EXPECT_EQ(server.port(), port);
    EXPECT_FALSE(server.isRunning());
    // THEN its port refuses connections
    EXPECT_FALSE(accepts(port));
    // WHEN the listener comes up on that port THEN connections are taken there
    EXPECT_EQ(server.start(server.port()), port);
    EXPECT_TRUE(accepts(port));
    // AND reserving while it listens keeps the port; once it stops, the port refuses again
    EXPECT_EQ(server.reservePort(), port);
    server.stop();
    EXPECT_FALSE(accepts(port));
}

} // namespace
} // namespace ptsim
