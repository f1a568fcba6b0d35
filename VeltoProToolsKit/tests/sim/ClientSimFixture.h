/*
 * Each test gets a fresh temporary folder, a simulator listening on a local port, a virtual clock,
 * and a transport and client aimed at that port. Construction starts the server but neither
 * registers the client nor opens a session, so a test calls connect() and openDemo() itself as its
 * scenario needs. Client calls run to completion through runTask, and what reached the simulator
 * is then read back from its call log or its session. The parameterised fixture repeats this for
 * the listed releases.
 */
#pragma once

// The production client connected to an in-process simulated Pro Tools of one release, with a
// sessions folder of its own. Requests are checked in the simulator's own log, read by its code.

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>
#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/transport/GRPCChannelPTSLTransport.h>

#include <ProToolsSimulator/demo/DemoSession.h>
#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/tests/support/TempFolder.h>

#include <SystemKit/time/VirtualTime.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ptsim {
// Must stay in the namespace of HostVersion: GoogleTest finds PrintTo by argument-dependent
// lookup.
inline void PrintTo(const HostVersion& version, std::ostream* out)
{
    *out << versionText(version);
}
} // namespace ptsim

namespace ptk::simtest {

using Json = nlohmann::json;
using quenda::test::runTask;
namespace command = ptsim::command;

inline constexpr ptsim::HostVersion olderHost{2024, 10, 0};
inline constexpr ptsim::HostVersion host2025_6{2025, 6, 0};
inline constexpr ptsim::HostVersion host2025_10{2025, 10, 0};
inline const std::vector<ptsim::HostVersion> everyHost{olderHost, host2025_6, host2025_10};
// What the tests' client registers under.
inline const RegistrationIdentity testIdentity{"Test Co", "Client Tests"};

// Success discards the result and gives nullopt. Only PTSLError is caught, so an exception of
// another type still escapes to the test.
template <class T> std::optional<PTSLError> failureOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const PTSLError& error) {
        return error;
    }
    return std::nullopt;
}

class SimulatedHost {
public:
    // Port 0 asks for a free port, and the number returned is the one the transport and client
    // then use. The client is given the 2025.10 header version whatever the host's release.
    explicit SimulatedHost(ptsim::HostVersion host)
        : proTools(optionsFor(host, folder.path()))
        , port(proTools.server().start(0))
        , transport(std::make_shared<GRPCChannelPTSLTransport>("127.0.0.1", port, fastReconnect(), time))
        , client(std::make_unique<GRPCPTSLClient>("127.0.0.1", port, transport, "e2e", PTSLHeaderVersion::v2025_10,
                                                  testIdentity, time))
    {
    }
    // Client and transport go first, while the clock and simulator still exist, so waits ended by
    // the drain do not outlive what they use.
    ~SimulatedHost()
    {
        client.reset();
        transport.reset();
        quenda::test::drainEvents(); // lets cancelled waits end
    }

    void connect() { runTask(client->connect(testIdentity.companyName, testIdentity.applicationName)); }

    std::filesystem::path sessionsFolder() const { return folder.path() / "Sessions"; }
    // The demo session (Drums folder with Kick and Snare, Bass, stereo Keys), opened as a user would.
    std::filesystem::path openDemo()
    {
        const std::filesystem::path file = ptsim::writeDemoSession(sessionsFolder());
        proTools.openSession(file);
        return file;
    }

    std::vector<ptsim::CallRecord> callsOf(int command) const
    {
        std::vector<ptsim::CallRecord> found;
        for (const ptsim::CallRecord& call : proTools.server().calls()) {
            if (call.command() == command) {
                found.push_back(call);
            }
        }
        return found;
    }
    // Pass a callCount() taken earlier to see only what came after: with 3 calls logged, index 3
    // starts at the fourth.
    std::vector<int> commandsFrom(std::size_t index) const
    {
        std::vector<int> commands;
        for (const ptsim::CallRecord& call : proTools.server().calls()) {
            if (call.index >= index) {
                commands.push_back(call.command());
            }
        }
        return commands;
    }
    // Gives a null Json when the command was never sent; calling at() on that throws.
    Json lastBody(int command) const
    {
        const auto calls = callsOf(command);
        return calls.empty() ? Json() : calls.back().body;
    }
    // The pointer leads into the copy kept in `current`, so the next simTrack() call invalidates
    // it. Later changes in the simulator do not show through it.
    const ptsim::Track* simTrack(const std::string& name) const
    {
        current = proTools.session();
        return current ? current->findTrack(name) : nullptr;
    }

    // Declaration order matters here: proTools takes its paths from folder, port comes from the
    // started server, and transport and client are built with port and time.
    ptsim::test::TempFolder folder;
    mutable ptsim::ProTools proTools; // its server log is read from const members
    int port = 0;
    sk::VirtualTime time;
    std::shared_ptr<GRPCChannelPTSLTransport> transport;
    std::unique_ptr<GRPCPTSLClient> client;

private:
    static ptsim::ProToolsOptions optionsFor(ptsim::HostVersion host, const std::filesystem::path& root)
    {
        ptsim::ProToolsOptions options;
        options.host = host;
        // Has to name the same folder as sessionsFolder().
        options.templatesFolder = ptsim::templatesFolderIn(root / "Sessions");
        return options;
    }
    static GRPCTransportSettings fastReconnect()
    {
        using namespace std::chrono_literals;
        GRPCTransportSettings settings;
        settings.reconnectFirstDelay = 20ms;
        settings.reconnectLongestDelay = 50ms;
        settings.connectAttemptTimeout = 1s;
        return settings;
    }

    mutable std::optional<ptsim::Session> current;
};

// One simulated host per personality.
class ClientOnEveryHost : public ::testing::TestWithParam<ptsim::HostVersion> {
protected:
    bool isOlder() const { return GetParam() == olderHost; }
    bool is2025_10() const { return GetParam() == host2025_10; }

    SimulatedHost sim{GetParam()};
};

// The names of the tracks, in their order.
inline std::vector<std::string> namesOf(const std::vector<Track>& tracks)
{
    std::vector<std::string> names;
    for (const Track& track : tracks) {
        names.push_back(track.name);
    }
    return names;
}

// The track of that name, or null.
inline const Track* find(const std::vector<Track>& tracks, const std::string& name)
{
    // The result points into `tracks`, so keep that vector in a variable; a temporary would leave
    // it dangling.
    const auto it = std::find_if(tracks.begin(), tracks.end(), [&](const Track& t) { return t.name == name; });
    return it == tracks.end() ? nullptr : &*it;
}

// Test names allow no dots, hence the underscore: 2025.6.0 becomes v2025_6. The last number is
// dropped, so two hosts differing only there would clash.
inline std::string hostName(const ::testing::TestParamInfo<ptsim::HostVersion>& info)
{
    return "v" + std::to_string(info.param.version) + "_" + std::to_string(info.param.minor);
}

} // namespace ptk::simtest
