#pragma once

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>

#include <SystemKit/workspace/Workspace.h>

#include <QMetaObject>
#include <QObject>

#include <optional>
#include <string>
#include <vector>

namespace quenda {

// Re-arms the PTSL clients whenever a Pro Tools starts: its version, read by its pid, goes to every
// client, which re-chooses its request header, forgets its registration with the previous process
// and detects the host version again. Quitting changes nothing; the next launch does.
// Main thread. The launch observation holds the tracker weakly: once it is gone, launches find
// nothing to do.
class ProToolsHostTracker final : public QObject {
public:
    // The clients (in the container's order) must outlive the tracker.
    explicit ProToolsHostTracker(std::vector<ptk::GRPCPTSLClient*> clients,
                                 sk::Workspace& workspace = sk::Workspace::shared(), QObject* parent = nullptr);

    // Begins watching the workspace's launches; a second call changes nothing.
    void start();
    bool isStarted() const { return observer_.has_value(); }

    // One launch: a known Pro Tools re-arms the clients; any other application is ignored.
    void handleDidLaunch(const sk::RunningApplication& application);
    // Hands the version (none when unreadable) to every client, in order.
    void rearmClients(const std::optional<std::string>& version);

    const std::vector<ptk::GRPCPTSLClient*>& clients() const { return clients_; }

private:
    std::vector<ptk::GRPCPTSLClient*> clients_;
    sk::Workspace& workspace_;
    std::optional<QMetaObject::Connection> observer_;
};

} // namespace quenda
