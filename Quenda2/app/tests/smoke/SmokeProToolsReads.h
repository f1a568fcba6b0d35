#pragma once

// What the smoke cases read of the simulated Pro Tools over its scripting service, as any client
// would.

#include <TestSupport/Async.h>

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>
#include <VeltoProToolsKit/transport/GRPCChannelPTSLTransport.h>

#include <memory>
#include <string>
#include <vector>

namespace quenda::smoke {

// The open session's tracks as Pro Tools' scripting service reports them.
inline std::vector<ptk::Track> readTracks(int port)
{
    auto transport = std::make_shared<ptk::GRPCChannelPTSLTransport>("127.0.0.1", port);
    ptk::GRPCPTSLClient client("127.0.0.1", port, transport, "smoke", ptk::PTSLHeaderVersion::v2025_10,
                               ptk::RegistrationIdentity{"Velto", "Quenda Smoke"});
    quenda::test::runTask(client.connect("Velto", "Quenda Smoke"));
    return quenda::test::runTask(client.trackList());
}

// Their names.
inline std::vector<std::string> readTrackNames(int port)
{
    std::vector<std::string> names;
    for (const ptk::Track& track : readTracks(port)) {
        names.push_back(track.name);
    }
    return names;
}

} // namespace quenda::smoke
