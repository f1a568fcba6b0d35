/*
 * Watches the workspace for launches of a known Pro Tools and passes the new host's version to
 * each PTSL client. Nothing is observed until start is called; from then on every matching launch
 * goes through handleDidLaunch to rearmClients.
 */
#include <Quenda2/automation/accessibility/ProToolsHostTracker.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/platform/SystemInfo.h>

#include <cstdint>

namespace quenda {

using sk::log::pub;

// The client pointers are kept without ownership and used at every later launch, so the clients
// must outlive the tracking.
ProToolsHostTracker::ProToolsHostTracker(std::vector<ptk::GRPCPTSLClient*> clients, sk::Workspace& workspace,
                                         QObject* parent)
    : QObject(parent)
    , clients_(std::move(clients))
    , workspace_(workspace)
{
}

// The stored connection doubles as the started mark: a second connection would re-arm every client
// twice per launch.
void ProToolsHostTracker::start()
{
    if (observer_) {
        return;
    }
    // The tracker is the connection's context: destroyed, it receives nothing more.
    observer_ = connect(&workspace_, &sk::Workspace::applicationLaunched, this,
                        [this](const sk::RunningApplication& application) { handleDidLaunch(application); });
}

void ProToolsHostTracker::handleDidLaunch(const sk::RunningApplication& application)
{
    if (!ProToolsAppIdentity::isKnownBundleIdentifier(application.bundleIdentifier)) {
        return;
    }
    // Read by the pid of the process just launched, so another Pro Tools already running doesn't
    // supply the version.
    const std::optional<std::string> version = SystemInfo::lsappinfoBundleVersion(application.pid, workspace_);
    rearmClients(version);
}

// An unreadable version still re-arms the clients: they receive the empty optional, while the
// substitute text goes only to the log.
void ProToolsHostTracker::rearmClients(const std::optional<std::string>& version)
{
    const std::string versionText = version.value_or("version unreadable");
    ptslCategoryLogger().info("Pro Tools launched: ", pub(versionText), " — re-arming ",
                              pub(static_cast<std::int64_t>(clients_.size())), " PTSL client(s)");
    for (ptk::GRPCPTSLClient* client : clients_) {
        client->adoptNewHost(version);
    }
}

} // namespace quenda
