#include <ProToolsSimulator/ptsl/PTSLServer.h>

#include <SystemKit/network/PortProbe.h>

#include <gtest/gtest.h>

namespace ptsim {
namespace {

TEST(ListenerStartTest, AReservedPortRefusesConnectionsUntilTheListenerStartsThere)
{
    // GIVEN a Pro Tools whose listener is not up yet, its port chosen
    PTSLServer server;
    const int port = server.reservePort();
    ASSERT_GT(port, 0);
    EXPECT_EQ(server.port(), port);
    EXPECT_FALSE(server.isRunning());
    // THEN its port refuses connections
    EXPECT_FALSE(sk::net::acceptsConnections("127.0.0.1", static_cast<std::uint16_t>(port)));
    // WHEN the listener comes up on that port THEN connections are taken there
    EXPECT_EQ(server.start(server.port()), port);
    EXPECT_TRUE(sk::net::acceptsConnections("127.0.0.1", static_cast<std::uint16_t>(port)));
    // AND reserving while it listens keeps the port; once it stops, the port refuses again
    EXPECT_EQ(server.reservePort(), port);
    server.stop();
    EXPECT_FALSE(sk::net::acceptsConnections("127.0.0.1", static_cast<std::uint16_t>(port)));
}

} // namespace
} // namespace ptsim
