#pragma once

// The container's four PTSL clients, made as it makes them but over a transport that never
// connects: for the tests of what hands them a new Pro Tools host.

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>
#include <VeltoProToolsKit/transport/PTSLTransport.h>

#include <SystemKit/time/Sleeper.h>

#include <memory>
#include <vector>

namespace quenda::test {

struct ContainerClients {
    explicit ContainerClients(sk::Sleeper& sleeper = sk::systemSleeper())
    {
        for (const char* label : {"main", "watcher", "import", "export"}) {
            owned.push_back(std::make_unique<ptk::GRPCPTSLClient>(
                "127.0.0.1", 31416, std::make_shared<ptk::UnavailablePTSLTransport>(), label,
                ptk::PTSLHeaderVersion::v2025_10, ptk::RegistrationIdentity{"Velto", "Quenda Tests"}, sleeper));
        }
    }
    std::vector<ptk::GRPCPTSLClient*> pointers() const
    {
        std::vector<ptk::GRPCPTSLClient*> list;
        for (const auto& client : owned) {
            list.push_back(client.get());
        }
        return list;
    }

    std::vector<std::unique_ptr<ptk::GRPCPTSLClient>> owned;
};

} // namespace quenda::test
