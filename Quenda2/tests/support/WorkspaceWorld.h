#pragma once

// Virtual time and a workspace over a temporary registration folder, for tests that launch and
// quit applications: each is registered in memory with a pid, as the in-process simulator does.

#include <SystemKit/time/VirtualTime.h>
#include <SystemKit/workspace/Desktop.h>
#include <SystemKit/workspace/Workspace.h>

#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace quenda::test {

class WorkspaceWorld {
public:
    WorkspaceWorld() : workspace(std::filesystem::path(folder.path().toStdString())) {}

    // An application launches with this pid (one chosen when none is given) and the version it
    // registers with.
    sk::ProcessId launch(const std::string& bundleIdentifier, const std::string& version = "1.0",
                         std::optional<sk::ProcessId> pid = std::nullopt)
    {
        const sk::ProcessId chosen = pid.value_or(nextPid_++);
        registrations_[chosen] = workspace.registerApplication(bundleIdentifier, version, chosen);
        return chosen;
    }
    void quit(sk::ProcessId pid) { registrations_.erase(pid); }

    sk::VirtualTime time;
    QTemporaryDir folder;
    sk::Workspace workspace;

private:
    std::map<sk::ProcessId, std::unique_ptr<sk::Workspace::Registration>> registrations_;
    sk::ProcessId nextPid_ = 70000;
};

} // namespace quenda::test
